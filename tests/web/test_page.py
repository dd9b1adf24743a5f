#!/usr/bin/python3
"""The page in Debian's chromium, headless, driven as a player drives it:
the mouse, the keyboard and fingers through the browser's own input, the
screen through its screenshots, screen readers through its accessibility
tree. Expected places, colours and texts are the design's, written here.

  test_page.py SITE SINGLE_FILE TEST   runs one test (a method of Page)
"""

import base64
import functools
import http.server
import os
import shutil
import socketserver
import struct
import sys
import tempfile
import threading
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402

SKIP = 77


def skip(reason):
    print('skipped: ' + reason)
    sys.exit(SKIP)


CHROMIUM = shutil.which('chromium') or '/usr/bin/chromium'
CHROMEDRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    skip('Selenium for Python is missing (Debian package python3-selenium)')
for program, package in ((CHROMIUM, 'chromium'), (CHROMEDRIVER, 'chromium-driver')):
    if not os.access(program, os.X_OK):
        skip('%s is missing (Debian package %s)' % (program, package))

WHITE, BLACK, BLUE = (255, 255, 255), (0, 0, 0), (0, 0, 255)
RED_RGB, GREEN_RGB = (255, 0, 0), (0, 192, 0)
COLOUR_OF = {model.RED: 'rgb(255, 0, 0)', model.GREEN: 'rgb(0, 192, 0)'}

# axe-core, from npm, installed beside the tests' build (package.json here).
AXE_HOME = os.environ.get('NUBO_NODE_MODULES', os.path.join(os.path.dirname(os.path.abspath(__file__)), 'node_modules'))
try:
    with open(os.path.join(AXE_HOME, 'axe-core', 'axe.min.js')) as f:
        AXE = f.read()
except OSError:
    AXE = None

RULES = ("Players alternate turns.  For each turn, a player clicks in an empty space between two dots to "
         "create a line between those two dots.  When a player completes a small box, the box is filled in "
         "with that player's color.  When all 25 of the boxes are filled, the player who has completed the "
         "greatest number of boxes is the winner.")
ABOUT = "Nubo, this version of the classic game of dots and boxes, was written by the Nubo team in October 2003."


def png_pixels(data):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', chunk[:10])
            assert depth == 8 and colour in (2, 6)
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                             '.woff2': 'font/woff2', '.js': 'text/javascript'})

    def log_message(self, *args):
        pass


class Server:
    """The page's folder, served on 127.0.0.1 by this test alone."""

    def __init__(self, directory, port=0):
        handler = functools.partial(Quiet, directory=directory)
        socketserver.TCPServer.allow_reuse_address = True
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=''):
        return 'http://127.0.0.1:%d/%s' % (self.port, path)

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Page(unittest.TestCase):
    site = None
    single = None

    def setUp(self):
        self.server = Server(self.site)
        self.profile = tempfile.mkdtemp(prefix='nubo-chromium-')
        self.browser = None

    def tearDown(self):
        if self.browser:
            self.browser.quit()
        self.server.stop()
        shutil.rmtree(self.profile, ignore_errors=True)

    # The browser.
    def open(self, path='', width=800, height=600, ratio=1, mobile=False, url=None, arguments=(), wait=True,
             before=None):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
                         '--disable-extensions', '--user-data-dir=' + self.profile, '--window-size=900,700',
                         '--lang=en-GB', '--hide-scrollbars') + tuple(arguments):
            options.add_argument(argument)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        try:
            self.browser = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        except Exception as error:  # a browser that cannot start here at all
            skip('chromium does not start headless here: %s' % str(error).splitlines()[0])
        self.cdp('Emulation.setDeviceMetricsOverride',
                 {'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': mobile})
        if mobile:
            self.cdp('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        if before:  # a script that runs before each page's own
            self.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': before})
        self.browser.get(url or self.server.url(path))
        if wait:
            self.wait_for_window()

    def cdp(self, command, parameters=None):
        return self.browser.execute_cdp_cmd(command, parameters or {})

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def wait_until(self, condition, what, seconds=15):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.02)
        self.fail('waited %g s in vain for %s' % (seconds, what))

    def wait_for_window(self):
        self.wait_until(lambda: self.js(
            "const w = document.getElementById('frmNubo');"
            "return !!w && getComputedStyle(w).visibility == 'visible'"), 'the window')

    def origin(self):
        """The client area's top left corner in CSS pixels of the viewport, and the window's scale."""
        r = self.js("const r = document.getElementById('clientArea').getBoundingClientRect();"
                    "return [r.left, r.top, r.width]")
        return r[0], r[1], r[2] / 418

    def at(self, point, origin=None):
        x, y, scale = origin or self.origin()
        return x + point[0] * scale, y + point[1] * scale

    # Input, as the browser receives it from the system. origin: where the
    # window is, where the caller knows it has not moved since.
    def click(self, point, button='left', origin=None):
        x, y = self.at(point, origin)
        for kind in ('mousePressed', 'mouseReleased'):
            self.cdp('Input.dispatchMouseEvent', {'type': kind, 'x': x, 'y': y, 'button': button,
                                                  'buttons': 1 if kind == 'mousePressed' else 0, 'clickCount': 1})

    def press_move_release(self, start, end):
        x, y = self.at(start)
        self.cdp('Input.dispatchMouseEvent', {'type': 'mousePressed', 'x': x, 'y': y, 'button': 'left',
                                              'buttons': 1, 'clickCount': 1})
        x, y = self.at(end)
        self.cdp('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': x, 'y': y, 'button': 'left', 'buttons': 1})
        self.cdp('Input.dispatchMouseEvent', {'type': 'mouseReleased', 'x': x, 'y': y, 'button': 'left',
                                              'buttons': 0, 'clickCount': 1})

    def touch(self, *strokes):
        """Fingers down at the first point of each stroke, moved along it, lifted."""
        def points(i):
            return [dict(zip(('x', 'y'), self.at(s[min(i, len(s) - 1)])), id=n) for n, s in enumerate(strokes)]
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': points(0)})
        for i in range(1, max(len(s) for s in strokes)):
            self.cdp('Input.dispatchTouchEvent', {'type': 'touchMove', 'touchPoints': points(i)})
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
        time.sleep(0.05)

    def key(self, key, code, ctrl=False, alt=False, shift=False, repeat=False, text=None):
        modifiers = (2 if ctrl else 0) | (1 if alt else 0) | (8 if shift else 0)
        virtual = ord(key.upper()) if len(key) == 1 else {'Enter': 13, 'Escape': 27, 'Tab': 9, ' ': 32,
                  'ArrowDown': 40, 'ArrowUp': 38, 'ArrowLeft': 37, 'ArrowRight': 39, 'F10': 121}.get(key, 0)
        down = {'type': 'rawKeyDown' if text is None else 'keyDown', 'key': key, 'code': code,
                'modifiers': modifiers, 'windowsVirtualKeyCode': virtual, 'autoRepeat': repeat}
        if text is not None:
            down['text'] = text
        self.cdp('Input.dispatchKeyEvent', down)
        self.cdp('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': key, 'code': code, 'modifiers': modifiers,
                                            'windowsVirtualKeyCode': virtual})

    # What the page shows.
    def state(self):
        """Each side's and square's colour at its centre, the captions, the winner."""
        # One look at where the window is, not one for each of the 85 points.
        window = self.origin()
        points = [self.at(p, window) for p in [model.centre(model.side(s)) for s in range(1, 61)]
                  + [model.centre(model.square(k)) for k in range(1, 26)]]
        return self.js("""
            const colours = arguments[0].map(p => {
                const e = document.elementFromPoint(p[0], p[1]);
                return e ? getComputedStyle(e).backgroundColor : null;
            });
            const text = id => document.getElementById(id).textContent;
            const shown = id => getComputedStyle(document.getElementById(id)).visibility == 'visible';
            return {sides: colours.slice(0, 60), squares: colours.slice(60), red: text('lblScoreRed'),
                    green: text('lblScoreGreen'), turn: text('lblTurn'), turnShown: shown('lblTurn'),
                    winner: text('lblWinner'), winnerShown: shown('lblWinner'),
                    live: document.querySelector('[aria-live]').textContent.replace(/\\u00a0$/, '')};
        """, points)

    def assert_matches(self, m, shown, where):
        for s in range(1, 61):
            self.assertEqual(shown['sides'][s - 1], COLOUR_OF.get(m.side[s], 'rgba(0, 0, 0, 0)'),
                             '%s: side %d' % (where, s))
        for k in range(1, 26):
            self.assertEqual(shown['squares'][k - 1], COLOUR_OF.get(m.square[k], 'rgba(0, 0, 0, 0)'),
                             '%s: square %d' % (where, k))
        self.assertEqual((shown['red'], shown['green']), (str(m.score['RED']), str(m.score['GREEN'])), where)
        if m.over():
            self.assertFalse(shown['turnShown'], where)
            self.assertEqual(shown['winner'], 'Winner:\n' + m.winner(), where)
            self.assertTrue(shown['winnerShown'], where)
        else:
            self.assertEqual(shown['turn'], m.to_move, where)
            self.assertEqual(shown['winner'], '', where)

    def screenshot(self):
        data = base64.b64decode(self.cdp('Page.captureScreenshot', {'format': 'png'})['data'])
        return png_pixels(data)

    def box(self):
        return self.js("""
            const d = document.querySelector('dialog[open]');
            if (!d) return null;
            return {title: document.getElementById(d.getAttribute('aria-labelledby')).textContent,
                    text: document.getElementById(d.getAttribute('aria-describedby')).textContent,
                    buttons: [...d.querySelectorAll('button')].map(b => b.textContent),
                    focusInside: d.contains(document.activeElement)};
        """)

    def focused(self):
        return self.js("return document.activeElement && (document.activeElement.id || document.activeElement.tagName)")

    def menu_point(self, caption):
        return self.js("""
            for (const e of document.querySelectorAll('[role=menuitem]'))
                if (e.firstChild && e.firstChild.textContent + (e.children[1] ? e.children[1].textContent : '')
                        + (e.children[2] ? e.children[2].textContent : '') == arguments[0]
                    || e.firstElementChild && e.firstElementChild.textContent == arguments[0]) {
                    const r = e.getBoundingClientRect();
                    return [r.left + r.width / 2, r.top + r.height / 2];
                }
            return null;""", caption)

    def click_page(self, point):
        for kind in ('mousePressed', 'mouseReleased'):
            self.cdp('Input.dispatchMouseEvent', {'type': kind, 'x': point[0], 'y': point[1], 'button': 'left',
                                                  'buttons': 1 if kind == 'mousePressed' else 0, 'clickCount': 1})

    def console_errors(self):
        return [e['message'] for e in self.browser.get_log('browser') if e['level'] == 'SEVERE']

    # The tests.
    def test_the_page_stands_as_designed_to_the_pixel(self):
        for width, height, ratio, mobile in ((800, 600, 1, False), (800, 600, 2, False), (360, 640, 2, True)):
            with self.subTest(width=width, height=height, ratio=ratio):
                self.open(width=width, height=height, ratio=ratio, mobile=mobile)
                self.assertEqual(self.browser.title, "Quarro's Nubo")  # the browser drops the leading blank
                x, y, scale = self.origin()
                window = self.js("const r = document.getElementById('frmNubo').getBoundingClientRect();"
                                 "return [r.left, r.top, r.width, r.height, document.documentElement.scrollWidth]")
                if not mobile:
                    # 418 by 346 and a menu bar of 20, centred.
                    self.assertEqual((scale, window[:4]), (1, [191, 117, 418, 366]))
                    self.assertEqual((x, y), (191, 137))
                else:
                    # Scaled down to the phone's width, proportions kept, centred, nothing cut off.
                    self.assertAlmostEqual(scale, 360 / 418, places=3)
                    self.assertAlmostEqual(window[2], 360, places=1)
                    self.assertAlmostEqual(window[3], 366 * 360 / 418, places=1)
                    self.assertEqual(window[0], 0)
                    self.assertAlmostEqual(window[1], (640 - 366 * 360 / 418) // 2, delta=1)
                    self.assertLessEqual(window[4], 360)
                for name, rect in model.LABELS.items():
                    shown = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                    "return [r.left, r.top, r.width, r.height]", name)
                    expected = [x + rect[0] * scale, y + rect[1] * scale, rect[2] * scale, rect[3] * scale]
                    for a, b in zip(shown, expected):
                        self.assertAlmostEqual(a, b, delta=0.01, msg=name)
                w, h, rows = self.screenshot()
                self.assertEqual((w, h), (width * ratio, height * ratio))

                def pixel(px, py):
                    return rows[int((y + py * scale) * ratio)][int((x + px * scale) * ratio)]
                if not mobile:
                    for d in range(1, 37):  # every dot's middle is the dot's colour
                        cx, cy = model.centre(model.dot(d))
                        self.assertEqual(pixel(cx, cy), BLUE, 'dot %d' % d)
                    for s in range(1, 61):
                        self.assertEqual(pixel(*model.centre(model.side(s))), WHITE, 'side %d' % s)
                    # The title line: three rows from y 42, from x 40 to 378.
                    for py, colour in ((41, WHITE), (42, BLACK), (44, BLACK), (45, WHITE)):
                        self.assertEqual(pixel(100, py + 1 / (2 * ratio)), colour, 'title line row %d' % py)
                    # A label's border: one pixel, crisp at every pixel density.
                    for px, colour in ((51, WHITE), (52, BLACK), (53, WHITE)):
                        self.assertEqual(pixel(px + 1 / (2 * ratio), 215), colour, "RED score's border at %d" % px)
                    if ratio == 2:  # two device pixels of one CSS pixel, both black, no blur beside them
                        row = rows[int((y + 215) * 2)]
                        self.assertEqual([row[int((x + 52) * 2) + i] for i in (-1, 0, 1, 2)],
                                         [WHITE, BLACK, BLACK, WHITE])
                    self.assertEqual(pixel(60, 100), BLACK)  # the turn's black ground
                self.browser.quit()
                self.browser = None
                shutil.rmtree(self.profile, ignore_errors=True)

    def test_whole_games_by_mouse_match_the_model_after_every_move(self):
        self.open()
        for wanted in (lambda m: m.winner() == model.RED, lambda m: m.winner() == model.GREEN):
            order = model.find_game(wanted)
            m = model.Model()
            self.assert_matches(m, self.state(), 'new game')
            for number, s in enumerate(order + order[:3]):  # then three sides drawn already
                m.play(s)
                self.click(model.centre(model.side(s)))
                self.assert_matches(m, self.state(), 'move %d, side %d' % (number + 1, s))
            self.assertEqual(self.focused(), 'cmdNewGame')  # no click on the board took the focus
            self.click(model.centre(model.LABELS['cmdNewGame']))
            self.assert_matches(model.Model(), self.state(), 'after New Game')
        self.assertEqual(self.console_errors(), [])

    def test_a_click_is_a_press_and_a_release_of_the_primary_button_on_one_side(self):
        self.open()
        m = model.Model()
        self.press_move_release(model.centre(model.side(1)), model.centre(model.side(2)))
        self.click(model.centre(model.side(1)), button='right')
        self.click(model.centre(model.square(1)))  # no side there
        self.click((model.side(1)[0] - 1, model.side(1)[1] + 4))  # a pixel left of side 1
        self.assert_matches(m, self.state(), 'no click')
        for s in (1, 60):  # the rectangles' corners are theirs
            x, y, w, h = model.side(s)
            self.click((x + 0.5, y + 0.5) if s == 1 else (x + w - 0.5, y + h - 0.5))
            m.play(s)
            self.assert_matches(m, self.state(), 'corner of side %d' % s)

    def test_screen_readers_hear_each_move_and_read_every_line_and_box(self):
        self.open()
        sentences = []
        for s in (1, 6, 7, 12):
            self.click(model.centre(model.side(s)))
            sentences.append(self.state()['live'])
        self.assertEqual(sentences, [
            'RED drew 1,1 to 1,2. GREEN to move.',
            'GREEN drew 1,1 to 2,1. RED to move.',
            'RED drew 1,2 to 2,2. GREEN to move.',
            'GREEN drew 2,1 to 2,2 and filled box 1,1. RED 0, GREEN 1. GREEN moves again.'])
        self.assertEqual(self.focused(), 'cmdNewGame')
        self.cdp('Accessibility.enable')
        nodes = self.cdp('Accessibility.getFullAXTree')['nodes']

        def named(role):
            return [n.get('name', {}).get('value', '') for n in nodes
                    if n.get('role', {}).get('value') == role and not n.get('ignored')]
        buttons = named('button')
        self.assertIn('Line between dots 1, 1 and 1, 2, drawn by RED', buttons)
        self.assertIn('Line between dots 2, 1 and 2, 2, drawn by GREEN', buttons)
        self.assertIn('Line between dots 6, 5 and 6, 6, not drawn', buttons)
        self.assertEqual(len([b for b in buttons if b.startswith('Line between dots')]), 60)
        self.assertEqual(sorted(b for b in buttons if not b.startswith('Line')), ['Exit', 'New Game'])
        images = named('image')
        self.assertIn('Box in row 1, column 1, filled by GREEN', images)
        self.assertIn('Box in row 5, column 5, open', images)
        self.assertEqual(len(images), 25)
        groups = named('group')
        for name in ('Player Turn: GREEN', 'RED Score: 0', 'GREEN Score: 1'):
            self.assertIn(name, groups)
        self.assertEqual(named('menubar'), [''])
        self.assertEqual(sorted(named('menuitem'))[:2], ['File', 'Help'])
        status = [n for n in nodes if n.get('role', {}).get('value') == 'status']
        self.assertEqual(len(status), 1)
        # The board is one stop of the keyboard: Tab reaches side 1, arrows move, Enter draws.
        self.key('Tab', 'Tab', shift=True)  # from New Game back to the board's one stop
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 1 and 1, 2, drawn by RED')
        self.key('ArrowRight', 'ArrowRight')
        self.key('ArrowDown', 'ArrowDown')  # side 2, then 13
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 2, 2 and 2, 3, not drawn')
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.state()['live'], 'GREEN drew 2,2 to 2,3. RED to move.')
        self.key(' ', 'Space', text=' ')  # drawn already: nothing
        self.assertEqual(self.state()['turn'], 'RED')
        self.assertEqual(self.js("return [...document.querySelectorAll('#board [tabindex=\"0\"]')].length"), 1)
        self.key('Tab', 'Tab', shift=True)
        self.assertEqual(self.focused(), 'mnuFile')
        self.key('Tab', 'Tab')
        self.key('Tab', 'Tab')
        self.assertEqual(self.focused(), 'cmdNewGame')

    def test_the_same_sentence_twice_in_a_row_still_changes_what_a_reader_hears(self):
        self.open()
        self.click(model.centre(model.side(1)))
        self.key('Tab', 'Tab', shift=True)  # from New Game to the board's one stop: side 1, drawn
        live = "return document.querySelector('[aria-live]').textContent"
        heard = [self.js(live)]
        for _ in range(3):
            self.key('Enter', 'Enter', text='\r')
            heard.append(self.js(live))
        # A reader hears a live region when its text changes: the same
        # sentence again differs from the last by a trailing no-break space.
        self.assertEqual([h[:-1] if h.endswith('\u00a0') else h for h in heard],
                         ['RED drew 1,1 to 1,2. GREEN to move.'] + ['Line 1,1 to 1,2 is drawn already.'] * 3)
        for before, after in zip(heard, heard[1:]):
            self.assertNotEqual(before, after)
        self.assertEqual(self.state()['turn'], 'GREEN')

    def test_new_game_exit_and_the_boxes_do_what_the_player_asks(self):
        self.open()
        self.click(model.centre(model.side(1)))
        # Rules from the menu by mouse, modal, closed by Escape.
        expanded = "return ['mnuFile', 'mnuHelp'].map(m => document.getElementById(m).getAttribute('aria-expanded'))"
        self.click_page(self.menu_point('File'))
        self.assertEqual(self.js(expanded), ['true', 'false'])
        self.click_page(self.menu_point('File'))  # a press on an open menu's title closes it
        self.assertEqual(self.js(expanded), ['false', 'false'])
        self.click_page(self.menu_point('Help'))
        self.assertEqual(self.js(expanded), ['false', 'true'])
        self.click_page(self.menu_point('Rules of the Game'))
        self.assertEqual(self.box(), {'title': 'Rules of the Game', 'text': RULES, 'buttons': ['OK'],
                                      'focusInside': True})
        # Announced as a modal dialog named by its title.
        self.cdp('Accessibility.enable')
        dialogs = [(n.get('name', {}).get('value'), {p['name']: p['value'].get('value') for p in n.get('properties', [])})
                   for n in self.cdp('Accessibility.getFullAXTree')['nodes']
                   if n.get('role', {}).get('value') == 'dialog' and not n.get('ignored')]
        self.assertEqual([(name, props.get('modal')) for name, props in dialogs], [('Rules of the Game', True)])
        self.click(model.centre(model.side(2)))  # input to the game is ignored while the box is open
        self.key('n', 'KeyN', ctrl=True)
        # Events that still reach the window's elements under the box, as a
        # script's or an assistive technology's do: the game ignores them too.
        x, y, scale = self.origin()
        self.js("""
            const [x, y] = arguments[0];
            const side = [...document.querySelectorAll('#board button')].find(b => {
                const r = b.getBoundingClientRect();
                return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
            });
            for (const type of ['pointerdown', 'pointerup'])
                side.dispatchEvent(new PointerEvent(type, {bubbles: true, pointerType: 'mouse', button: 0}));
            side.dispatchEvent(new KeyboardEvent('keydown', {bubbles: true, key: 'Enter'}));
            document.getElementById('cmdNewGame').click();
            document.getElementById('mnuNewGame').click();
            document.dispatchEvent(new KeyboardEvent('keydown', {bubbles: true, key: 'n', ctrlKey: true}));
        """, self.at(model.centre(model.side(3)), (x, y, scale)))
        self.key('Tab', 'Tab')
        self.assertTrue(self.box()['focusInside'])
        self.key('Escape', 'Escape')
        self.assertIsNone(self.box())
        self.assertEqual(self.focused(), 'cmdNewGame')  # given back
        m = model.Model()
        m.play(1)
        self.assert_matches(m, self.state(), 'after the Rules')
        # About by its shortcut, closed by Enter.
        self.key('a', 'KeyA', ctrl=True)
        self.assertEqual(self.box(), {'title': 'About Nubo', 'text': ABOUT, 'buttons': ['OK'], 'focusInside': True})
        self.key('a', 'KeyA', ctrl=True, repeat=True)  # held down: still one box
        self.assertEqual(self.js("return document.querySelectorAll('dialog').length"), 1)
        self.key('Enter', 'Enter', text='\r')
        self.assertIsNone(self.box())
        # The menus from the keyboard: F10, Down opens File on New Game, Enter runs it.
        self.key('F10', 'F10')
        self.assertEqual(self.focused(), 'mnuFile')
        self.key('ArrowRight', 'ArrowRight')
        self.assertEqual(self.focused(), 'mnuHelp')
        self.key('ArrowDown', 'ArrowDown')
        self.assertEqual(self.focused(), 'mnuRules')
        self.key('ArrowDown', 'ArrowDown')  # past the separator
        self.assertEqual(self.focused(), 'mnuAbout')
        self.key('ArrowLeft', 'ArrowLeft')
        self.assertEqual(self.focused(), 'mnuNewGame')
        self.key('Escape', 'Escape')  # closed, the focus back where it was before the bar
        self.assertEqual(self.js("return document.getElementById('mnuFile').getAttribute('aria-expanded')"), 'false')
        self.assertEqual(self.focused(), 'cmdNewGame')
        self.key('F10', 'F10')
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.focused(), 'mnuNewGame')
        self.key('Enter', 'Enter', text='\r')
        self.assert_matches(model.Model(), self.state(), 'after New Game from the menu')
        self.assertEqual(self.state()['live'], 'New game. RED to move.')
        self.assertEqual(self.focused(), 'cmdNewGame')
        # New Game by button and by Ctrl+R's neighbour Ctrl+N (as far as the browser hands it over).
        for how in ('button', 'shortcut', 'alternative'):
            self.click(model.centre(model.side(5)))
            if how == 'button':
                self.click(model.centre(model.LABELS['cmdNewGame']))
            elif how == 'shortcut':
                self.key('n', 'KeyN', ctrl=True)
            else:
                self.key('n', 'KeyN', ctrl=True, alt=True)
            self.assert_matches(model.Model(), self.state(), 'New Game by ' + how)
            self.assertEqual(self.origin()[:2], (191, 137))
        # Exit: the window goes, the page says so and starts again on request.
        self.click(model.centre(model.LABELS['cmdExit']))
        ended = self.js("return [!!document.getElementById('frmNubo'), document.getElementById('ended').textContent]")
        self.assertEqual(ended, [False, 'The game has ended.Play again'])
        self.js("document.getElementById('playAgain').click()")
        self.wait_for_window()
        self.assert_matches(model.Model(), self.state(), 'started again')
        # Exit by its shortcut.
        self.key('x', 'KeyX', ctrl=True)
        self.assertFalse(self.js("return !!document.getElementById('frmNubo')"))

    def test_a_run_time_error_shows_its_box_and_ends_the_game(self):
        self.open()
        # A click on a side that does not exist, as no player can make one.
        self.js("document.dispatchEvent(new MouseEvent('nubotestside', {button: 61}))")
        text = "Run-time error: Control array element 'lblSide(61)' does not exist"
        self.assertEqual(self.box(), {'title': " Quarro's Nubo", 'text': text, 'buttons': ['OK'],
                                      'focusInside': True})
        self.click(model.centre(model.side(1)))  # nothing of the game runs while the box is up
        errors = self.console_errors()
        self.assertTrue(any("nubo: run-time error: Control array element 'lblSide(61)' does not exist" in e
                            for e in errors), errors)
        self.key('Enter', 'Enter', text='\r')
        self.assertIsNone(self.box())
        self.assertFalse(self.js("return !!document.getElementById('frmNubo')"))
        self.assertEqual(self.js("return document.getElementById('ended').textContent"), 'The game has ended.Play again')

    def test_a_tap_draws_the_nearest_side_and_an_unclear_tap_a_drag_or_a_pinch_nothing(self):
        self.open(width=360, height=640, ratio=2, mobile=True)
        m = model.Model()
        self.touch([(200, 72)])  # near the top of the first box
        m.play(1)
        self.assert_matches(m, self.state(), 'tap near side 1')
        time.sleep(0.4)  # no second tap
        self.touch([(200, 74)])  # nearest the drawn top: nothing, though the left is clearly next
        self.assert_matches(m, self.state(), 'tap by a drawn side')
        self.touch([(250, 130)])  # the middle of a box
        self.touch([(276, 156)])  # a corner: as near the top as the left
        self.touch([(320, 152), (320, 152), (350, 152)])  # a drag along a side
        self.touch([(300, 150), (290, 150)], [(330, 150), (340, 150)])  # a pinch
        self.assert_matches(m, self.state(), 'unclear taps, a drag and a pinch')
        self.touch([(395, 250)])  # a little right of the board's right edge
        m.play(55)
        self.assert_matches(m, self.state(), 'tap right of the board')
        # The menus by touch: a tap on File opens it, a tap on Help's item opens its box.
        for caption in ('Help', 'About Nubo...'):
            point = self.menu_point(caption)
            self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': point[0], 'y': point[1]}]})
            self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
            time.sleep(0.1)
        self.assertEqual(self.box()['title'], 'About Nubo')
        self.touch([(200, 112)])  # a tap on the board while the box is open draws nothing
        ok = self.js("const r = document.querySelector('dialog[open] button').getBoundingClientRect();"
                     "return [r.left + r.width / 2, r.top + r.height / 2]")
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': ok[0], 'y': ok[1]}]})
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
        self.wait_until(lambda: self.box() is None, 'the box to close on a tap on OK')
        self.assert_matches(m, self.state(), 'after the box, by touch')
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('frmNubo')).userSelect"), 'none')
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('page')).touchAction"),
                         'manipulation')

    def test_the_page_plays_offline_after_the_first_visit_and_as_one_file_from_disk(self):
        self.open()
        self.wait_until(lambda: self.js("return navigator.serviceWorker.ready.then(r => !!r.active)"),
                        'the service worker')
        self.browser.refresh()  # the worker takes the page over
        self.wait_for_window()
        self.wait_until(lambda: self.js("return !!navigator.serviceWorker.controller"), 'the worker to control')
        self.server.stop()
        self.server = Server(tempfile.mkdtemp(prefix='nubo-nothing-'))  # for tearDown; serves nothing
        self.cdp('Network.enable')
        self.cdp('Network.setCacheDisabled', {'cacheDisabled': True})
        self.cdp('Network.emulateNetworkConditions', {'offline': True, 'latency': 0, 'downloadThroughput': -1,
                                                      'uploadThroughput': -1})
        self.browser.refresh()
        self.wait_for_window()
        m = model.Model()
        m.play(1)
        self.click(model.centre(model.side(1)))
        self.assert_matches(m, self.state(), 'offline')
        self.assertTrue(self.js("return document.fonts.check('bold 20px \"Nubo Sans\"')"))
        self.browser.quit()
        self.browser = None
        shutil.rmtree(self.profile, ignore_errors=True)
        self.open(url='file://' + os.path.abspath(self.single))
        self.click(model.centre(model.side(60)))
        m = model.Model()
        m.play(60)
        self.assert_matches(m, self.state(), 'from file://')
        self.assertEqual(self.console_errors(), [])

    def test_bad_input_leaves_the_game_whole(self):
        self.open(path='?x=%3Cscript%3E&&=#%00frag')
        m = model.Model()
        # Clicks at any rate anywhere on the window, the game checked after them.
        points = [(x, y) for y in range(0, 346, 7) for x in range(0, 418, 9)
                  if not (184 <= x < 393 and 296 <= y < 329)]  # not on the buttons
        window = self.origin()  # clicks on the board move no window
        for point in points:
            hit = [s for s in range(1, 61) if model.side(s)[0] <= point[0] < model.side(s)[0] + model.side(s)[2]
                   and model.side(s)[1] <= point[1] < model.side(s)[1] + model.side(s)[3]]
            if hit:
                m.play(hit[0])
            self.click(point, origin=window)
        self.assert_matches(m, self.state(), 'after %d clicks' % len(points))
        # The viewport changing in the middle of a game: re-centred, nothing lost.
        for width, height in ((500, 300), (300, 500), (800, 600)):
            self.cdp('Emulation.setDeviceMetricsOverride',
                     {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
            time.sleep(0.1)
            x, y, scale = self.origin()
            self.assertAlmostEqual(scale, min(1, width / 418, height / 366), places=3)
            self.assert_matches(m, self.state(), 'at %dx%d' % (width, height))
        # A box open when New Game's shortcut comes: ignored.
        self.key('r', 'KeyR', ctrl=True)
        self.key('n', 'KeyN', ctrl=True)
        self.key('n', 'KeyN', ctrl=True, alt=True)
        self.assertEqual(self.box()['title'], 'Rules of the Game')
        self.key('Escape', 'Escape')
        self.assert_matches(m, self.state(), 'after New Game with the box open')
        # The page frozen, as a hidden tab is, and woken again.
        self.cdp('Page.setWebLifecycleState', {'state': 'frozen'})
        time.sleep(0.2)
        self.cdp('Page.setWebLifecycleState', {'state': 'active'})
        self.assert_matches(m, self.state(), 'frozen and woken')
        free = [s for s in range(1, 61) if not m.side[s]]
        if free and not m.over():
            m.play(free[0])
            self.click(model.centre(model.side(free[0])))
            self.assert_matches(m, self.state(), 'a move after waking')
        self.assertEqual(self.console_errors(), [])

    def test_two_tabs_play_two_games_without_service_workers_too_and_without_webassembly_a_message(self):
        self.open()
        first = self.browser.current_window_handle
        self.click(model.centre(model.side(1)))
        self.browser.switch_to.new_window('tab')
        self.browser.get(self.server.url())
        self.wait_for_window()
        self.click(model.centre(model.side(60)))
        self.click(model.centre(model.side(59)))
        two = model.Model()
        two.play(60)
        two.play(59)
        self.assert_matches(two, self.state(), 'the second tab')
        self.browser.switch_to.window(first)
        one = model.Model()
        one.play(1)
        self.assert_matches(one, self.state(), 'the first tab')
        self.browser.quit()
        self.browser = None
        shutil.rmtree(self.profile, ignore_errors=True)
        # Where service workers and storage are refused, as in some private
        # windows, the game plays all the same.
        self.open(before="Object.defineProperty(navigator, 'serviceWorker', {get() { throw new Error('refused'); }});"
                         "Object.defineProperty(window, 'caches', {get() { throw new Error('refused'); }});"
                         "Object.defineProperty(window, 'localStorage', {get() { throw new Error('refused'); }});")
        self.click(model.centre(model.side(2)))
        alone = model.Model()
        alone.play(2)
        self.assert_matches(alone, self.state(), 'without service workers')
        self.browser.quit()
        self.browser = None
        shutil.rmtree(self.profile, ignore_errors=True)
        # As a browser without it: the page's scripts find no WebAssembly.
        self.open(before='delete globalThis.WebAssembly', wait=False)
        self.wait_until(lambda: self.js("const p = document.getElementById('nowasm'); return p && !p.hidden"),
                        'the message for a browser without WebAssembly')
        self.assertEqual(self.js("return document.getElementById('nowasm').textContent"),
                         "Quarro's Nubo needs a browser that runs WebAssembly.")
        self.assertEqual(self.js("return document.querySelectorAll('#frmNubo').length"), 0)


    # Fingers, the window's size and audits.
    def tap_at(self, point, hold=0.0):
        x, y = self.at(point)
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y, 'id': 0}]})
        if hold:
            time.sleep(hold)
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def test_a_tap_on_or_beside_a_drawn_line_again_at_once_held_or_with_a_second_finger_draws_nothing(self):
        self.open(width=360, height=640, ratio=2, mobile=True)
        m = model.Model()
        # Box 3,3's top left dot is at 270, 150: two taps 80 ms apart at 30 %
        # across and 10 % down draw its top, 3,3 to 3,4, once.
        self.tap_at((282, 154))
        time.sleep(0.08)
        self.tap_at((282, 154))
        m.play(25)
        self.assert_matches(m, self.state(), 'a double tap in box 3,3')
        time.sleep(0.4)  # past the double-tap time: what follows is no second tap
        self.tap_at((200, 72))  # near box 1,1's top
        m.play(1)
        self.assert_matches(m, self.state(), 'a tap near the top of box 1,1')
        time.sleep(0.4)
        self.tap_at((202, 70))  # 30 % along that drawn top
        self.tap_at((290, 232), hold=0.7)  # a long press near box 5,3's top
        self.touch([(330, 232), (345, 232), (330, 232)])  # out and back near box 5,4's top
        # A second finger down and lifted first, near box 5,2's top.
        first, second = self.at((250, 232)), self.at((330, 300))
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [
            {'x': first[0], 'y': first[1], 'id': 0}]})
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [
            {'x': first[0], 'y': first[1], 'id': 0}, {'x': second[0], 'y': second[1], 'id': 1}]})
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': [
            {'x': first[0], 'y': first[1], 'id': 0}]})
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
        time.sleep(0.1)
        self.assert_matches(m, self.state(), 'on a drawn line, held, dragged, two fingers')
        time.sleep(0.4)
        self.tap_at((250, 232))  # the same place, one finger: it draws
        m.play(46)
        self.assert_matches(m, self.state(), 'a tap after them')

    def test_the_window_fills_a_touch_screen_crisply_and_keeps_its_size_under_a_mouse(self):
        for width, height, ratio, mobile, scale in ((768, 1024, 2, True, 768 / 418), (1280, 800, 1, False, 1)):
            with self.subTest(width=width, height=height, mobile=mobile):
                self.open(width=width, height=height, ratio=ratio, mobile=mobile)
                x, y, shown = self.origin()
                self.assertAlmostEqual(shown, scale, places=3)
                side = self.js("const r = document.elementFromPoint(arguments[0], arguments[1])"
                               ".getBoundingClientRect(); return [r.width, r.height]",
                               *self.at(model.centre(model.side(1))))
                self.assertAlmostEqual(side[0], model.side(1)[2] * scale, places=1)  # the target grows
                self.assertAlmostEqual(side[1], model.side(1)[3] * scale, places=1)
                w, h, rows = self.screenshot()
                # The title line, three pixels at y 42 to 44, drawn afresh at
                # the scale: black inside, at most one blended row each side,
                # where a scaled bitmap would blur over several.
                column = int((x + 100 * scale) * ratio)
                top, bottom = (y + 42 * scale) * ratio, (y + 45 * scale) * ratio
                for row in range(int(top) - 4, int(bottom) + 5):
                    colour = rows[row][column]
                    if int(top) + 1 <= row < int(bottom):
                        self.assertEqual(colour, BLACK, 'title line row %d' % row)
                    elif row < int(top) or row > int(bottom):
                        self.assertEqual(colour, WHITE, 'beside the title line, row %d' % row)
                if mobile:
                    m = model.Model()
                    self.touch([(200, 72)])  # the tap is read at the scale
                    m.play(1)
                    self.assert_matches(m, self.state(), 'a tap on the grown window')
                    self.assertEqual(self.js("return document.activeElement.id"), 'cmdNewGame')
                    self.assertFalse(self.js("return document.activeElement.matches(':focus-visible')"))
                self.browser.quit()
                self.browser = None
                shutil.rmtree(self.profile, ignore_errors=True)

    def axe(self):
        self.js(AXE)
        return self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', "
            "'best-practice']}}).then(r => done(r.violations.map(v => [v.id, v.nodes.map(n => n.target)])));")

    def test_the_page_passes_the_audit_and_gives_the_focus_back_where_it_was(self):
        if not AXE:
            skip('axe-core is not installed beside the tests (npm ci in %s)' % AXE_HOME)
        # An engine that leaves the focus on the page's body when a box closes,
        # as not every engine gives it back itself.
        self.open(before="const close = HTMLDialogElement.prototype.close;"
                         "const away = () => document.activeElement && document.activeElement.blur();"
                         "HTMLDialogElement.prototype.close = function () { close.call(this); away(); };"
                         "addEventListener('close', away, true);")
        self.assertEqual(self.axe(), [], 'at the start')
        self.assertEqual(self.js("return [document.querySelectorAll('main').length, "
                                 "[...document.querySelectorAll('[role=heading][aria-level=\"1\"], h1')]"
                                 ".map(e => e.textContent), document.getElementById('board').getAttribute('aria-label')]"),
                         [1, ["Quarro's Awesome Nubo Game"], 'Board'])
        for s in (1, 6, 7, 12):
            self.click(model.centre(model.side(s)))
        self.assertEqual(self.axe(), [], 'mid-game')
        # A drawn line is disabled, and a key on it says it is drawn.
        self.key('Tab', 'Tab', shift=True)  # from New Game back to the board's one stop
        line = "return document.activeElement.getAttribute('aria-disabled')"
        self.assertEqual(self.js(line), 'true')  # side 1, drawn by RED
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.state()['live'], 'Line 1,1 to 1,2 is drawn already.')
        self.key('ArrowRight', 'ArrowRight')
        self.assertIsNone(self.js(line))  # side 2, undrawn
        # The menus by keys and Escape, and a box from a menu: the focus back on the line.
        self.key('h', 'KeyH', alt=True)
        self.assertEqual(self.axe(), [], 'with a menu open')
        self.key('Escape', 'Escape')
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 2 and 1, 3, not drawn')
        self.key('F10', 'F10')
        self.key('Escape', 'Escape')
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 2 and 1, 3, not drawn')
        self.key('h', 'KeyH', alt=True)
        self.key('Enter', 'Enter', text='\r')
        self.assertEqual(self.box()['title'], 'Rules of the Game')
        self.assertEqual(self.axe(), [], 'with a box open')
        self.key('Escape', 'Escape')
        self.assertIsNone(self.box())
        self.assertEqual(self.js("return document.activeElement.getAttribute('aria-label')"),
                         'Line between dots 1, 2 and 1, 3, not drawn')
        # Through a whole game to its end.
        m = model.Model()
        for s in (1, 6, 7, 12):
            m.play(s)
        for s in model.find_game(lambda g: g.winner() == model.RED):
            if m.play(s) is not None:
                self.click(model.centre(model.side(s)))
        self.assertTrue(self.state()['winnerShown'])
        self.assertEqual(self.axe(), [], 'after the end')

    def test_more_contrast_and_forced_colours_are_clear_and_tell_boxes_by_more_than_colour(self):
        self.open()
        for s in (1, 6, 7, 12, 2, 13, 30, 8):  # GREEN fills box 1,1 and RED box 1,2
            self.click(model.centre(model.side(s)))
        colours = """
            const rgb = c => c.match(/[\\d.]+/g).slice(0, 3).map(Number);
            const lum = c => rgb(c).map(v => v / 255).map(v => v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
                .reduce((a, v, i) => a + v * [0.2126, 0.7152, 0.0722][i], 0);
            const ratio = (a, b) => (Math.max(lum(a), lum(b)) + 0.05) / (Math.min(lum(a), lum(b)) + 0.05);
            const ground = e => { for (; e; e = e.parentElement) { const c = getComputedStyle(e).backgroundColor;
                if (!/rgba\\(.*, 0\\)$/.test(c) && c != 'transparent') return c; } return 'rgb(255, 255, 255)'; };
            const area = ground(document.getElementById('clientArea'));
            const texts = ['lblTitle', 'lblPlayerTurn', 'lblTurn', 'lblRedScoreTitle', 'lblScoreRed',
                           'lblGreenScoreTitle', 'lblScoreGreen'].map(id => { const e = document.getElementById(id);
                return [id, ratio(getComputedStyle(e).color, ground(e))]; });
            const owned = [...document.querySelectorAll('#board [data-owner]')];
            const marks = [...document.querySelectorAll('#board .dot')].slice(0, 1)
                .concat(owned.filter(e => e.getAttribute('role') != 'img'))
                .map(e => ratio(getComputedStyle(e).backgroundColor, area));
            const letters = owned.filter(e => e.getAttribute('role') == 'img')
                .map(e => [e.getAttribute('data-owner'), getComputedStyle(e, '::after').content,
                           ratio(getComputedStyle(e, '::after').color, getComputedStyle(e).backgroundColor)]);
            return {texts, marks, letters, lines: owned.length};"""
        default = self.js(colours)
        self.assertEqual([c for c in default['texts'] if c[1] < 4.5][:1], [['lblRedScoreTitle', default['texts'][3][1]]])
        self.assertEqual([l[1] for l in default['letters']], ['none', 'none'])  # the design's look has none
        for feature, value in (('prefers-contrast', 'more'), ('forced-colors', 'active')):
            with self.subTest(feature=feature):
                self.cdp('Emulation.setEmulatedMedia', {'features': [{'name': feature, 'value': value}]})
                shown = self.js(colours)
                for name, ratio in shown['texts']:
                    self.assertGreaterEqual(ratio, 4.5, name)
                self.assertEqual(shown['lines'], 10)  # eight lines and two boxes
                self.assertEqual(len(shown['marks']), 9)  # a dot and the lines
                for ratio in shown['marks']:
                    self.assertGreaterEqual(ratio, 3)
                self.assertEqual(sorted((owner, content) for owner, content, _ in shown['letters']),
                                 [('GREEN', '"G"'), ('RED', '"R"')])
                for _, _, ratio in shown['letters']:
                    self.assertGreaterEqual(ratio, 4.5)
        self.cdp('Emulation.setEmulatedMedia', {'features': []})


if __name__ == '__main__':
    Page.site, Page.single = sys.argv[1], sys.argv[2]
    suite = unittest.TestSuite([Page(sys.argv[3])])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
