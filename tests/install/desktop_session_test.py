#!/usr/bin/python3
"""The game in a desktop session: Xvfb with a window manager (openbox), the
program started as the desktop entry starts it, driven by the window
manager's own close (Alt+F4) and by close requests (WM_DELETE_WINDOW).

Without the child lock either close ends the game. With it, both leave the
game running; holding Escape shows a small bar filling at the foot of the
window and, after three seconds, ends the game with status 0. The window
carries the game's icon (_NET_WM_ICON) and its WM_CLASS is the desktop
entry's StartupWMClass, so a taskbar matches the two."""

import argparse
import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import time

import Xlib.error
from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
GRACE = 2.0  # seconds a refused close is given to end the game, if it wrongly would


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def startup_wm_class():
    parser = configparser.RawConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(os.path.join(SOURCE, "packaging/local.zoo.Zoo.desktop.in"), encoding="utf-8")
    return parser["Desktop Entry"]["StartupWMClass"].replace("@ZOO_APP_ID@", "local.zoo.Zoo")


class Session:
    """Xvfb on a free display and openbox on it."""

    def __init__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                                      "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        check(self.name != ":", "Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy",
                        # The X client libraries keep memory to the end of the process, with no frames
                        # of ours to tell them apart by; leaks are watched by the headless tests.
                        ASAN_OPTIONS="detect_leaks=0")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.x = xdisplay.Display(self.name)
        self.root = self.x.screen().root
        self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        deadline = time.time() + 60
        while not self.supporting_wm():
            check(time.time() < deadline, "openbox did not start")
            time.sleep(0.1)

    def atom(self, name):
        return self.x.intern_atom(name)

    def supporting_wm(self):
        return self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType) is not None

    def close(self):
        self.x.close()
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()


class Game:
    def __init__(self, session, zoo, data, extra):
        self.s = session
        # A file, not a pipe: a full pipe would stall the game.
        self.log = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen([zoo, "--data", data, "--mute"] + extra, env=session.env,
                                     stdout=subprocess.DEVNULL, stderr=self.log)
        self.window = self.find_window()

    def client(self):
        prop = self.s.root.get_full_property(self.s.atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
        return prop.value[-1] if prop and len(prop.value) else None

    def find_window(self):
        """The game's window once it is up to stay: SDL may make a first window and replace it
        (to draw with GL), so the one found must still be the one a moment later."""
        deadline = time.time() + 120
        while True:
            check(self.proc.poll() is None, "the game ended at start:\n%s" % self.errors())
            check(time.time() < deadline, "no window came up")
            found = self.client()
            try:
                if found and self.s.x.create_resource_object("window", found).get_attributes().map_state == \
                        X.IsViewable:
                    time.sleep(1.0)
                    if self.client() == found:
                        return self.s.x.create_resource_object("window", found)
            except Xlib.error.XError:
                pass  # gone again
            time.sleep(0.2)

    def alive_after(self, seconds):
        time.sleep(seconds)
        return self.proc.poll() is None

    def ended(self, timeout=30):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def request_close(self):
        s = self.s
        event = protocol.event.ClientMessage(window=self.window, client_type=s.atom("WM_PROTOCOLS"),
                                             data=(32, [s.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=0)
        s.x.flush()

    def keys(self, names, press=True, release=True):
        codes = [self.s.x.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
        if press:
            self.window.set_input_focus(X.RevertToParent, X.CurrentTime)
            self.s.x.sync()
            for c in codes:
                xtest.fake_input(self.s.x, X.KeyPress, c)
        if release:
            for c in reversed(codes):
                xtest.fake_input(self.s.x, X.KeyRelease, c)
        self.s.x.sync()

    def pixel(self, x, y):
        raw = self.window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return raw[2], raw[1], raw[0]  # blue, green, red, pad

    def errors(self):
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        return self.errors()


def check_window(game):
    s = game.s
    wm_class = game.window.get_wm_class()
    check(wm_class and wm_class[1] == startup_wm_class(),
          "WM_CLASS %r, the desktop entry's StartupWMClass %r" % (wm_class, startup_wm_class()))
    icon = game.window.get_full_property(s.atom("_NET_WM_ICON"), X.AnyPropertyType)
    check(icon is not None and len(icon.value) > 2, "the window has no icon")
    width, height = icon.value[0], icon.value[1]
    check(width >= 48 and height >= 48 and len(icon.value) >= 2 + width * height,
          "the icon is %d x %d in %d values" % (width, height, len(icon.value)))


def check_unlocked(session, zoo, data):
    for name, close in (("a close request", Game.request_close), ("Alt+F4", lambda g: g.keys(["Alt_L", "F4"]))):
        game = Game(session, zoo, data, [])
        try:
            if name == "a close request":
                check_window(game)
            close(game)
            check(game.ended() == 0, "without the lock, %s should end the game with 0" % name)
        finally:
            game.stop()


def check_locked(session, zoo, data, shots):
    game = Game(session, zoo, data, ["--child-lock"])
    try:
        game.request_close()
        check(game.alive_after(GRACE), "a close request ended a locked game")
        game.keys(["Alt_L", "F4"])
        check(game.alive_after(GRACE), "Alt+F4 ended a locked game")
        geometry = game.window.get_geometry()
        # The hold's bar: a fifth of the window wide, its left end filled first.
        bar = ((geometry.width - geometry.width // 5) // 2 + 2, geometry.height - 3 * (geometry.height // 64) + 2)
        before = game.pixel(*bar)
        pressed = time.time()
        game.keys(["Escape"], release=False)
        time.sleep(1.0)
        during = game.pixel(*bar)
        if shots:
            subprocess.run(["import", "-display", session.name, "-window", "root",
                            os.path.join(shots, "child-lock-hold.png")], timeout=30)
        check(min(during) >= 200 and during != before,
              "holding Escape should fill a light bar at the foot (before %r, during %r)" % (before, during))
        check(game.ended() == 0, "Escape held should end the locked game with 0")
        check(time.time() - pressed >= 3.0, "the locked game ended before Escape was held 3 s")
        game.keys(["Escape"], press=False)
    finally:
        errors = game.stop()
    check("child lock" in errors, "the refused close should be said once in the log:\n%s" % errors)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--zoo", required=True)
    parser.add_argument("--shots", help="a folder for a screenshot of the hold")
    args = parser.parse_args()
    for tool in ("Xvfb", "openbox"):
        if not shutil.which(tool):
            print("FAIL: %s is missing; ./zoo.sh test installs it" % tool, file=sys.stderr)
            return 1
    work = tempfile.mkdtemp(prefix="zoo-desktop-")
    session = Session()
    try:
        data = os.path.join(work, "data")
        check_unlocked(session, args.zoo, data)
        check_locked(session, args.zoo, data, args.shots)
    except Failure as f:
        print("FAIL: %s" % f, file=sys.stderr)
        return 1
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)
    print("desktop: closes end the game, the lock refuses them, Escape held ends it; icon and class are set")
    return 0


if __name__ == "__main__":
    sys.exit(main())
