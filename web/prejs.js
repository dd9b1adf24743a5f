// Where the browser runs no WebAssembly, the page says so instead of
// staying blank.
if (typeof WebAssembly != 'object') {
    document.getElementById('nowasm').hidden = false;
}
Module['printErr'] = function (text) { console.error(text); };
