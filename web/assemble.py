#!/usr/bin/python3
"""Puts the page together after the build.

  assemble.py site SITE          the service worker, its cache named after the files' contents
  assemble.py tests-site SITE OUT TEMPLATE  the folder for the tests: SITE's files beside the tests'
                                 own script and module, already in OUT, and its own service worker
  assemble.py fonts-header OUT FAMILY=FILE...   the faces as data: addresses, for the single file
  assemble.py metrics-header OUT FAMILY=FILE... the faces' advance widths, to fit captions by
  assemble.py sheet PAGE CSS      puts into PAGE the stylesheet as sent: without its comments and layout
  assemble.py single OUT HTML JS CSS a page holding everything, that plays from file://
  assemble.py zip OUT DATE SITE FILE...  the download: the folder under nubo-web/ and the files beside
                                 it, as a ZIP whose bytes depend on its files alone; SHA256SUMS beside it
  assemble.py rename-face FONT FAMILY DATE  gives a reduced face a family name of its own
  assemble.py first-window PAGE hosted|single JSON FAMILY=FILE...  writes into PAGE the first
                                 window the module builds, recorded as JSON by web/firstwindow.cpp,
                                 with its sheet and the faces, drawn before the module has loaded

DATE is the release's, YYYY-MM-DD: every file and face is dated at its
midnight (UTC), or at SOURCE_DATE_EPOCH where the environment sets it.
"""
import base64
import calendar
import hashlib
import itertools
import os
import re
import shutil
import sys
import time
import zipfile


def release_epoch(date):
    """Seconds since 1970 of the release's midnight, or SOURCE_DATE_EPOCH:
    the one time two builds of the same source may carry."""
    if os.environ.get('SOURCE_DATE_EPOCH'):
        return int(os.environ['SOURCE_DATE_EPOCH'])
    return calendar.timegm(time.strptime(date, '%Y-%m-%d'))


def files_of(site):
    found = []
    for root, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            path = os.path.relpath(os.path.join(root, name), site)
            found.append(path.replace(os.sep, '/'))
    return sorted(found)


def site(directory, template):
    files = [f for f in files_of(directory) if f != 'sw.js']
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b'\0')
        with open(os.path.join(directory, name), 'rb') as f:
            digest.update(f.read())
    listed = "'./', " + ', '.join("'%s'" % f for f in files)
    with open(template) as f:
        text = f.read()
    text = text.replace('@HASH@', digest.hexdigest()[:16]).replace('@FILES@', listed)
    with open(os.path.join(directory, 'sw.js'), 'w') as f:
        f.write(text)


def tests_site(directory, out, template):
    own = {'nubo.js', 'nubo.wasm', 'sw.js'}
    for name in files_of(directory):
        if name not in own:
            os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
            shutil.copyfile(os.path.join(directory, name), os.path.join(out, name))
    site(out, template)


def fonts_header(out, faces):
    lines = ['#pragma once', '// Made by web/assemble.py: the faces shipped inside the single-file page.',
             '#include <array>', '#include <string_view>', 'namespace web {',
             'struct ShippedFace { std::string_view family; std::string_view url; };',
             'inline constexpr std::array ShippedFaces{']
    for face in faces:
        family, path = face.split('=', 1)
        with open(path, 'rb') as f:
            data = base64.b64encode(f.read()).decode()
        lines.append('    ShippedFace{"%s", "data:font/woff2;base64,%s"},' % (family, data))
    lines += ['};', '} // namespace web', '']
    with open(out, 'w') as f:
        f.write('\n'.join(lines))


def metrics_header(out, faces):
    """Each face's advance width of every ASCII character it holds, in its
    units per em (0 where it holds none)."""
    from fontTools.ttLib import TTFont
    lines = ['#pragma once', '// Made by web/assemble.py: the advance widths of the faces shipped with the page.',
             '#include <array>', '#include <cstdint>', '#include <string_view>', 'namespace web {',
             'struct FaceMetrics { std::string_view family; int unitsPerEm; std::array<std::uint16_t, 128> advances; };',
             'inline constexpr std::array ShippedMetrics{']
    for face in faces:
        family, path = face.split('=', 1)
        font = TTFont(path)
        cmap, metrics = font.getBestCmap(), font['hmtx']
        advances = [metrics[cmap[c]][0] if c in cmap else 0 for c in range(128)]
        lines.append('    FaceMetrics{"%s", %d, {%s}},' % (family, font['head'].unitsPerEm,
                                                        ', '.join(str(a) for a in advances)))
    lines += ['};', '} // namespace web', '']
    with open(out, 'w') as f:
        f.write('\n'.join(lines))


def digest(text):
    return base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


def allow(page, directive, text):
    """The page's policy allowing an inline script or sheet by its hash."""
    return page.replace(directive + ' ', "%s 'sha256-%s' " % (directive, digest(text)), 1)


def sent_sheet(path):
    """The stylesheet without its comments and the spaces that only lay it
    out: those around braces and semicolons, after colons and commas, and
    each line's indent. Its strings hold none of these."""
    with open(path) as f:
        text = re.sub(r'/\*.*?\*/', '', f.read(), flags=re.S)
    text = re.sub(r'\s+', ' ', text)
    text = re.sub(r' ?([{};]) ?', r'\1', text)
    text = re.sub(r'([:,]) ', r'\1', text)
    return text.replace(';}', '}').strip() + '\n'


LINKED = '<link rel="stylesheet" href="nubo.css">\n'


def inline_sheet(page, css):
    """The page with its stylesheet in it as sent, so that its first frame
    waits for no second file, and the sheet."""
    sheet = sent_sheet(css)
    assert LINKED in page, 'the page links nubo.css'
    return page.replace(LINKED, '<style>%s</style>\n' % sheet), sheet


def sheet(page_path, css):
    with open(page_path) as f:
        page, sheet = inline_sheet(f.read(), css)
    with open(page_path, 'w') as f:
        f.write(allow(page, 'style-src', sheet))


def single(out, html, js, css):
    with open(html) as f:
        page = f.read()
    with open(js) as f:
        script = f.read()
    # The script and the stylesheet are inline: the policy allows them by
    # their hashes, and nothing else.
    page, sheet = inline_sheet(page, css)
    policy = ("default-src 'none'; script-src 'sha256-%s' 'wasm-unsafe-eval'; style-src 'sha256-%s'; "
              "connect-src data:; font-src data:; img-src data:; base-uri 'none'; form-action 'none'"
              % (digest(script), digest(sheet)))
    page = re.sub(r'<meta http-equiv="Content-Security-Policy" content="[^"]*">',
                  '<meta http-equiv="Content-Security-Policy" content="%s">' % policy, page)
    page = re.sub(r'<link rel="(manifest|icon)"[^>]*>\n', '', page)
    # The single file plays from disk: the folder's message for a copy
    # opened from disk has no place in it.
    page = re.sub(r'<p id="fromdisk" hidden>[^<]*</p>\n', '', page)
    page = page.replace('</body>', '<script>%s</script>\n</body>' % script.replace('</script', '<\\/script'))
    with open(out, 'w') as f:
        f.write(page)


# The written window's page, and the mark the head's script sets where the
# module can start: without it (no script, no WebAssembly, the folder's page
# opened from disk) the written window stays hidden, as it would never play.
WRITTEN = '#page.first'
STARTING = 'first-frame'
# What an inert window hidden from screen readers makes no use of: its names,
# descriptions, keys and places in the focus order.
UNSEEN = {'aria-label', 'aria-labelledby', 'aria-describedby', 'aria-keyshortcuts', 'aria-haspopup',
          'aria-level', 'aria-pressed', 'aria-checked', 'tabindex'}


def first_window(page_path, kind, record_path, *faces):
    """The module's first window as markup, inert and hidden from screen
    readers, and its styles as a sheet (the page's policy allows no style
    attributes): a short class for each block of declarations the elements
    hold, with left and top apart, so that one block shared by many elements
    is written once. The sheet places the
    window as the module does at scale 1, shown where the module keeps that
    scale: a view holding the whole window, and no coarse pointer. The faces
    are made from bytes in the head, so that they are loaded in the first frame."""
    import html
    import json
    with open(record_path) as f:
        record = json.load(f)
    (page,) = [n for n in record['body'] if n['attrs'].get('id') == 'page']
    page['attrs'].update({'class': 'first', 'inert': '', 'aria-hidden': 'true'})
    assert not page['style'], 'the sheet styles what is inside the page, not the page'
    window = None
    classes = {}  # each block's class, in the order first met
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'nubo.css')) as f:
        taken = set(re.findall(r'\.([A-Za-z][\w-]*)', f.read()))

    def short(n):
        name = ''
        while n >= 0:
            name, n = 'abcdefghijklmnopqrstuvwxyz'[n % 26] + name, n // 26 - 1
        return name
    names = (short(n) for n in itertools.count() if short(n) not in taken)

    def declaration(name, value):
        # Spaces after commas mean nothing outside strings; a list is of
        # fallbacks, the last a browser knows winning.
        return ';'.join('%s:%s' % (name, re.sub(r'("[^"]*")|,\s+', lambda m: m.group(1) or ',', v))
                        for v in (value if isinstance(value, list) else [value]))

    def class_of(block):
        if block not in classes:
            classes[block] = next(names)
        return classes[block]

    def draws_nothing(node):
        # A closed menu, and an empty element with no background or border
        # (a line not drawn, an open box): the first frame shows none of it.
        classes, style = node['attrs'].get('class', '').split(), node['style']
        if 'menu' in classes:
            return style.get('display') != 'block'
        return (not node['text'] and not node['kids'] and not node['focus']
                and style.get('background-color') == 'transparent' and not any(k.startswith('border') for k in style))

    def markup(node):
        nonlocal window
        attrs = {k: v for k, v in node['attrs'].items() if k not in UNSEEN}
        if node['style'] or node['focus']:
            style = dict(node['style'])
            if node['attrs'].get('id') == 'frmNubo':
                window = style
                for name in ('left', 'top', 'transform', 'visibility'):
                    style.pop(name, None)
                style['left'] = 'max(0px,round(down,50%% - %gpx,1px))' % (float(style['width'][:-2]) / 2)
                style['top'] = 'max(0px,round(down,50%% - %gpx,1px))' % (float(style['height'][:-2]) / 2)
                style['visibility'] = 'visible'
            if node['focus'] and record['ring']:
                # The browsers' own ring; Firefox, which has no -webkit-focus-ring-color, keeps the first.
                style['outline'] = ['1px auto', '-webkit-focus-ring-color auto 1px']
            # The board's elements share their sizes and colours, their
            # columns and rows: a class for each, where no inset overlaps them.
            apart = [] if 'inset' in style else [name for name in ('left', 'top') if name in style]
            blocks = [';'.join(declaration(k, v) for k, v in style.items() if k not in apart)]
            blocks = [b for b in blocks if b] + [declaration(name, style[name]) for name in apart]
            attrs['class'] = ' '.join(([attrs['class']] if 'class' in attrs else []) + [class_of(b) for b in blocks])
        attrs = ''.join(' %s' % k if v == '' and k == 'inert' else ' %s="%s"' % (k, html.escape(v))
                        for k, v in attrs.items())
        inside = (html.escape(node['text'], quote=False) if node['text'] is not None
                  else ''.join(markup(kid) for kid in node['kids'] if not draws_nothing(kid)))
        return '<%s%s>%s</%s>' % (node['tag'], attrs, inside, node['tag'])

    written = markup(page)
    width, height = float(window['width'][:-2]), float(window['height'][:-2])
    # Where the written window shows: a view that holds it, and no coarse pointer.
    holds, coarse = '(min-width:%gpx) and (min-height:%gpx)' % (width, height), '(pointer:coarse)'
    # Under the page's id, each class outweighs nubo.css's rules as the
    # module's own style attributes do.
    sheet = ''.join([
        ':root{%s}' % ';'.join(declaration(*item) for item in record['root'].items()),
        '%s{display:none}' % WRITTEN,
        '@media %s{@media not %s{' % (holds, coarse),
        '.%s %s{display:block}' % (STARTING, WRITTEN),
        # The module's page, empty until its window shows, stays behind this one.
        '.%s %s~#page{visibility:hidden}}}' % (STARTING, WRITTEN)]
        + ['#page .%s{%s}' % (name, block) for block, name in classes.items()]) + '\n'

    def bytes_of(path):
        with open(path, 'rb') as f:
            return base64.b64encode(f.read()).decode()
    script = ['(function () {']
    # The folder's page from disk gets no module, and says so.
    starts = "typeof WebAssembly == 'object'" + (" && location.protocol != 'file:'" if kind == 'hosted' else '')
    script.append("var starts = %s;" % starts)
    script.append("if (starts) document.documentElement.classList.add('%s');" % STARTING)
    if kind == 'hosted':
        # The module's script and the module itself are fetched once the
        # page is parsed, as a deferred script would be, and where the
        # written window shows, as its first frame is drawn: arriving
        # before that frame, they would hold it back. The folder opened from
        # disk shows no window, and a script of its own says why no module starts.
        script.append(
            "document.addEventListener('DOMContentLoaded', function () {\n"
            "var add = function (tag, attributes) { var e = document.createElement(tag); "
            "for (var name in attributes) e[name] = attributes[name]; document.head.appendChild(e); };\n"
            "var start = function () { add('link', {rel: 'preload', as: 'fetch', href: 'nubo.wasm', crossOrigin: ''}); "
            "add('script', {src: 'nubo.js'}); };\n"
            "if (location.protocol == 'file:') add('script', {src: 'fromdisk.js'});\n"
            "if (document.hidden || !starts || !matchMedia('%s').matches || matchMedia('%s').matches) start();\n"
            "else requestAnimationFrame(start);\n"
            "});" % (holds, coarse))
    script.append("if (typeof FontFace != 'function') return;")
    script.append('function bytes(s) { var b = atob(s), a = new Uint8Array(b.length); '
                  'for (var i = 0; i < b.length; ++i) a[i] = b.charCodeAt(i); return a; }')
    for face in faces:
        family, path = face.split('=', 1)
        script.append("document.fonts.add(new FontFace('%s', bytes('%s'), {weight: 'bold'}));"
                      % (family, bytes_of(path)))
    script = '\n'.join(script + ['})();']) + '\n'

    with open(page_path) as f:
        text = f.read()
    text = allow(allow(text, 'script-src', script), 'style-src', sheet)
    text = text.replace('</head>', '<style>%s</style>\n<script>%s</script>\n</head>' % (sheet, script), 1)
    text = text.replace('<body>\n', '<body>\n%s\n' % written, 1)
    with open(page_path, 'w') as f:
        f.write(text)


def archive(out, date, directory, *beside):
    """The folder under nubo-web/, and beside it the files named (the single
    file, the README, the licence); then SHA256SUMS beside the archive."""
    stamp = time.gmtime(release_epoch(date))[:6]
    entries = [('nubo-web/' + name, os.path.join(directory, name)) for name in files_of(directory)]
    entries += [(os.path.basename(path), path) for path in beside]
    with zipfile.ZipFile(out + '.part', 'w', zipfile.ZIP_DEFLATED) as z:
        for name, path in sorted(entries):
            info = zipfile.ZipInfo(name, stamp)
            info.external_attr = 0o100644 << 16  # a regular file, 644
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            with open(path, 'rb') as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(out + '.part', out)
    with open(out, 'rb') as f:
        line = '%s  %s\n' % (hashlib.sha256(f.read()).hexdigest(), os.path.basename(out))
    with open(os.path.join(os.path.dirname(out), 'SHA256SUMS'), 'w') as f:
        f.write(line)


def rename_face(path, family, date):
    """A reduced face is a modified font: the licences of some free faces
    keep their names for the originals, so it takes the game's name (the
    copyright and licence entries stay). It is dated at the release, not at
    the build."""
    from fontTools.misc.timeTools import timestampSinceEpoch
    from fontTools.ttLib import TTFont
    font = TTFont(path, recalcTimestamp=False)
    font['head'].modified = timestampSinceEpoch(release_epoch(date))
    names = font['name']
    style = 'Bold'
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (3, 4):
            names.setName(family + ' ' + style, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(family.replace(' ', '') + '-' + style, 6, record.platformID, record.platEncID,
                          record.langID)
    if 'CFF ' in font:
        font['CFF '].cff.fontNames = [family.replace(' ', '') + '-' + style]
    font.flavor = 'woff2'
    font.save(path + '.part', reorderTables=False)
    os.replace(path + '.part', path)


if __name__ == '__main__':
    command, args = sys.argv[1], sys.argv[2:]
    if command == 'site':
        site(args[0], args[1])
    elif command == 'tests-site':
        tests_site(*args)
    elif command == 'fonts-header':
        fonts_header(args[0], args[1:])
    elif command == 'metrics-header':
        metrics_header(args[0], args[1:])
    elif command == 'sheet':
        sheet(*args)
    elif command == 'single':
        single(*args)
    elif command == 'zip':
        archive(*args)
    elif command == 'first-window':
        first_window(*args)
    elif command == 'rename-face':
        rename_face(*args)
    else:
        sys.exit('assemble.py: unknown command ' + command)
