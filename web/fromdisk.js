// Opened from disk, a browser loads no WebAssembly and no faces beside the
// page: where it refuses the module, the page says why instead of staying
// blank.
if (location.protocol == 'file:') {
    var shown = function () { document.getElementById('fromdisk').hidden = false; };
    fetch('nubo.wasm').then(function (response) { if (!response.ok) shown(); }, shown);
}
