#!/usr/bin/python3
"""Which of the design's shortcuts a browser hands to the page, pressed as a
player presses them: real key events from an X server (xdotool) into the
browser's window with its own user interface, not its automation, which
delivers keys to the page past the browser's own shortcuts.

  tools/browser-shortcuts.py build-web/web/site [chromium|firefox|webkit]

Prints one line for each key; asserts nothing. Needs xvfb, xdotool,
python3-selenium and the engine's packages (chromium and chromium-driver,
firefox-esr, webkit2gtk-driver)."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import engines  # noqa: E402
import model  # noqa: E402
import test_page  # noqa: E402


def main(site, engine='chromium'):
    display = ':%d' % (200 + os.getpid() % 500)
    xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x800x24', '-nolisten', 'tcp'])
    time.sleep(1)
    os.environ['DISPLAY'] = display  # WebKit's engine brings an X server of its own
    server = test_page.Server(site)
    browser = engines.ENGINES[engine](tempfile.mkdtemp(prefix='nubo-keys-'))
    browser.headless = False
    browser.start(900, 700, 1, False, None)
    name = browser.name
    try:
        page = test_page.Page('test_bad_input_leaves_the_game_whole')
        page.browser = browser
        for key, effect in (('ctrl+n', 'New Game'), ('ctrl+alt+n', 'New Game'), ('ctrl+r', 'the Rules'),
                            ('ctrl+a', 'About'), ('ctrl+x', 'Exit'), ('alt+f', 'the File menu'),
                            ('alt+h', 'the Help menu')):
            browser.get(server.url())
            page.wait_for_window()
            browser.js("window.nuboMarker = 1")
            page.click(model.centre(model.side(1)))
            windows = browser.windows()
            x = dict(os.environ, DISPLAY=getattr(browser, 'display', display))
            for focus in ('windowactivate', 'windowfocus'):  # with a window manager, and without one
                subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--class', 'chromium|firefox|minibrowser',
                                focus, '--sync'], check=False, capture_output=True, env=x, timeout=10)
            subprocess.run(['xdotool', 'key', '--clearmodifiers', key], check=True, env=x)
            time.sleep(1.5)
            kept = browser.windows() > windows
            if kept:
                browser.close_others()
            reloaded = not browser.js("return window.nuboMarker === 1")
            state = browser.js(
                "const d = document.querySelector('dialog[open]');"
                "return [d ? document.getElementById(d.getAttribute('aria-labelledby')).textContent : '',"
                " !!document.getElementById('ended'),"
                " document.querySelector('[aria-live]').textContent,"
                " ['mnuFile', 'mnuHelp'].map(m => document.getElementById(m) && document.getElementById(m).getAttribute('aria-expanded'))]")
            if effect == 'New Game':
                done = state[2].startswith('New game')
            elif effect == 'Exit':
                done = state[1]
            elif effect.endswith('menu'):
                done = state[3] == (['true', 'false'] if 'File' in effect else ['false', 'true'])
            else:
                done = state[0] == ('Rules of the Game' if effect == 'the Rules' else 'About Nubo')
            print('%-11s %s; %s%s' % (key, ('the page ran ' + effect) if done else 'the page saw nothing',
                                      name + ' opened a window of its own' if kept else name + ' did nothing',
                                      ', and reloaded the page' if reloaded else ''))
    finally:
        browser.quit()
        server.stop()
        xvfb.terminate()
        xvfb.wait()


if __name__ == '__main__':
    main(*sys.argv[1:3])
