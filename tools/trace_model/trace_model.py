#!/usr/bin/env python3
"""A second, independent model of the game rules, driven by a replay script on stdin.

Prints the same report as the headless replay runner game-sim (state lines, with --calls
the service calls, then the object lines) and reads and writes score.dat in the current
directory the same way. It shares no code with the C++ rules, so that agreement between the
two, byte for byte, is evidence about both.
"""
import sys

M32 = 0xFFFFFFFF

PLATFORM, HAZARD, BELL = 1, 2, 3
START_OF_PLAY, PLAY, GAME_OVER, TITLE, LOAD_RESOURCES = 0, 1, 2, 5, 10

CHARA = "data\\Chara.dds"
GAUGE = "data\\gauge.dds"
SND_CRASH = "data\\crash16_c.wav"
SND_FALL = "data\\fall00.wav"
SND_BELL = "data\\bell10.wav"
SND_JUMP = "data\\pyoro26.wav"
MUSIC = "data\\bgm00.mid"

SUBTITLE = "久々のモフラ、出張記念ゲェムヾ( ﾟдﾟ)ﾉ''"
NOTICE = "Ｚかスペースで開始　←→で移動　Ｚかスペースでジャンプ"
TITLE_TEXT = "モフラに行って来た！！"
GAME_OVER_TEXT = "ＧＡＭＥ　ＯＶＥＲ"


class Rng:
    def __init__(self, seed):
        self.state = seed & M32

    def r(self, n):
        self.state = (self.state * 214013 + 2531011) & M32
        return ((self.state >> 16) & 0x7FFF) % n


class Log:
    def __init__(self, enabled, out):
        self.enabled = enabled
        self.out = out

    def call(self, text):
        if self.enabled:
            if isinstance(text, str):
                text = text.encode("ascii")
            self.out.write(b"  " + text + b"\n")


class Obj:
    __slots__ = ("x", "y", "dirX", "speedY", "collected", "frame", "tick",
                 "kind", "labelX", "labelY", "labelChain", "fade")

    def __init__(self):
        for f in self.__slots__:
            setattr(self, f, 0)


def check_value(high, low, chain):
    s = (high * 2654435761 + low + chain * 2246822519 + 374761393) & M32
    return s % 2147483647


class Model:
    def __init__(self, seed, log):
        self.rng = Rng(seed)
        self.log = log
        # Game
        self.scene = LOAD_RESOURCES
        self.level = 0
        self.frameCounter = 0
        self.best = [0, 0, 0]  # high, low, chain
        self.textures = {"chara": None, "gauge": None}
        # player
        self.px = self.py = self.dirX = self.speedY = 0
        self.fallTick = self.prevY = 0
        self.airborne = False
        self.gauge = 0
        self.standing = False
        self.scoreLow = self.scoreHigh = self.chain = self.maxChain = 0
        self.animTick = 0
        self.animFrame = 0
        self.jumpHeldFrames = 0
        self.jumpTick = 2
        # lists
        self.blocks = []
        self.bells = []
        # flags
        self.titleShown = False
        self.titleGuard = True
        self.gameOverGuard = True
        self.held = set()

    # ---- services
    def pressed(self, b):
        return 1 if b in self.held else 0

    def draw_sprite(self, x, y, l, t, r, b, path, colour):
        self.log.call("gfx.drawSprite %d %d %d %d %d %d %s %08x" % (x, y, l, t, r, b, path, colour & M32))

    def draw_text(self, x, y, colour, text):
        if isinstance(text, str):
            text = text.encode("cp932")
        self.log.call(("gfx.drawText %d %d %08x " % (x, y, colour & M32)).encode("ascii") + text)

    def begin_frame(self):
        self.log.call("gfx.beginScene")
        self.log.call("gfx.clear 3 ff000000")

    def end_frame(self):
        self.log.call("gfx.present")
        self.log.call("gfx.endScene")

    # ---- Game
    def step(self):
        self.log.call("input.poll 0")
        self.log.call("sound.beginFrame")
        s = self.scene
        if s == START_OF_PLAY:
            self.start_play()
        elif s == PLAY:
            self.play_frame()
        elif s == GAME_OVER:
            self.game_over_frame()
        elif s == TITLE:
            self.title_frame()
        elif s == LOAD_RESOURCES:
            self.load_resources()
        self.log.call("pacer.wait 60")

    def load_resources(self):
        if self.textures["chara"] is not None:
            self.log.call("texture.destroy " + self.textures["chara"])
            self.textures["chara"] = None
        if self.textures["gauge"] is not None:
            self.log.call("texture.destroy " + self.textures["gauge"])
            self.textures["gauge"] = None
        self.log.call("texture.load %s 1" % CHARA)
        self.textures["chara"] = CHARA
        self.log.call("texture.load %s 1" % GAUGE)
        self.textures["gauge"] = GAUGE
        self.log.call("pacer.restart")
        self.scene = TITLE

    # ---- world
    def new_obj(self, kind):
        o = Obj()
        o.y = 24 * self.rng.r(20)
        o.x = 32 * self.rng.r(20)
        o.kind = kind
        o.frame = self.rng.r(4)
        return o

    def populate_world(self):
        self.blocks = []
        for _ in range(24):
            self.blocks.append(self.new_obj(PLATFORM))
        o = Obj()
        o.x = 320
        o.y = 352
        o.kind = PLATFORM
        o.frame = self.rng.r(4)
        self.blocks[0] = o
        self.bells = []
        for _ in range(2):
            self.bells.append(self.new_obj(BELL))

    def animate(self, o):
        o.tick += 1
        if o.tick > 5:
            o.tick = 0
            o.frame += 1
        if o.frame == 4:
            o.frame = 0

    def move(self, o):
        o.x -= 1
        o.y += 2
        if o.fade != 0:
            o.fade -= 3
            if o.fade <= 0:
                o.fade = 0
                o.y = self.rng.r(640) - 180
                o.x = 640
                o.dirX = o.speedY = o.tick = o.collected = 0
                o.kind = BELL
                o.frame = self.rng.r(4)

    def respawn(self, o, kind):
        if o.x < -32:
            o.x = 640
            o.y = self.rng.r(480)
            o.frame = self.rng.r(4)
            self.reset_common(o, kind)
        if o.y > 480:
            o.y = -32 * (self.rng.r(5) + 1)
            o.x = 32 * self.rng.r(20)
            o.frame = self.rng.r(4)
            self.reset_common(o, kind)

    @staticmethod
    def reset_common(o, kind):
        o.dirX = o.speedY = o.tick = o.fade = o.collected = 0
        o.kind = kind

    def spawn(self, lst, kind):
        o = Obj()
        lst.append(o)
        o.x = 640
        o.y = self.rng.r(480)
        o.kind = kind
        o.frame = self.rng.r(4)

    def draw_obj(self, o):
        if o.fade != 0:
            text = ("%4d CHAIN!!" % o.labelChain).encode("ascii")
            a = (o.fade & 0xFF) << 24
            self.draw_text(o.labelX + 2, o.labelY + 2, a | 0x007FFF, text)
            self.draw_text(o.labelX, o.labelY, a | 0xFFFFFF, text)
        else:
            self.draw_sprite(o.x, o.y, 32 * o.kind, 32 * o.frame, 32 * o.kind + 32,
                             32 * o.frame + 32, self.textures["chara"], 0xFFFFFFFF)

    # ---- player
    def player_reset(self):
        self.px, self.py = 320, 320
        self.dirX = self.speedY = 0
        self.airborne = True
        self.gauge = 0
        self.fallTick = 0
        self.standing = False
        self.scoreLow = self.scoreHigh = self.chain = self.maxChain = 0

    def player_update(self):
        self.dirX = 0
        self.prevY = self.py
        if self.pressed(0):
            self.dirX = -1
        if self.pressed(1):
            self.dirX = 1
        jump = self.pressed(4)
        if jump and self.gauge > 0:
            self.jumpTick -= 1
            if self.jumpTick < 0:
                self.gauge -= 1
                self.jumpTick = 2
            self.airborne = True
            self.speedY = -3
            self.fallTick = 0
            self.standing = False
            if self.jumpHeldFrames == 0:
                self.log.call("sound.play " + SND_JUMP)
            self.jumpHeldFrames += 1
        if not jump and self.gauge in (1, 2, 3):
            self.gauge = 0
        if not jump:
            self.jumpHeldFrames = 0
        if self.airborne:
            self.fallTick += 1
            if self.fallTick == 5:
                self.fallTick = 0
                self.speedY += 1
            if self.speedY > 3:
                self.speedY = 3
        self.px += 3 * self.dirX
        self.py += 3 * self.speedY + 2
        if self.standing:
            self.px -= 1
        self.px = max(0, min(608, self.px))

    def land_at(self, top):
        self.gauge = 12
        self.airborne = False
        self.speedY = 0
        self.py = top
        self.standing = True
        self.chain = 0

    def leave_platform(self):
        self.gauge = 12
        self.airborne = True
        self.speedY = 0
        self.standing = False

    def add_score(self, points):
        points &= M32
        if points > 100000000:
            points = 100000000
        self.scoreLow = (self.scoreLow + points) & M32
        if self.scoreLow >= 1000000000:
            self.scoreLow -= 1000000000
            self.scoreHigh = (self.scoreHigh + 1) & M32

    def player_draw(self):
        self.animTick += 1
        if self.animTick > 5:
            self.animTick = 0
            self.animFrame += 1
        if self.animFrame == 4:
            self.animFrame = 0
        self.draw_sprite(self.px, self.py, 0, 32 * self.animFrame, 32, 32 * self.animFrame + 32,
                         self.textures["chara"], 0xFFFFFFFF)

    def status_line(self):
        text = ("SCORE:%06d%09d  MAX CHAIN:%04d  LEVEL:%02d" % (
            self.scoreHigh, self.scoreLow, self.maxChain, self.level)).encode("ascii")
        self.draw_text(243, 462, 0xFFFF007F, text)
        self.draw_text(240, 460, 0xFFFFFFFF, text)

    # ---- scenes
    def start_play(self):
        for n in (SND_CRASH, SND_FALL, SND_BELL, SND_JUMP):
            self.log.call("sound.load " + n)
        self.log.call("music.load " + MUSIC)
        self.log.call("music.play")
        self.player_reset()
        self.populate_world()
        self.log.call("gfx.applyRenderStates")
        self.log.call("gfx.selectFont 16")
        self.scene = PLAY
        self.level = 1
        self.frameCounter = 0

    def play_frame(self):
        self.begin_frame()
        self.player_update()
        for lst in (self.blocks, self.bells):
            for o in lst:
                self.animate(o)
                self.move(o)
        for i, o in enumerate(self.blocks):
            self.respawn(o, HAZARD if i <= self.level else PLATFORM)
        for o in self.bells:
            self.respawn(o, BELL)
        unsupported = False
        px, py = self.px, self.py
        for o in self.blocks:
            if px + 12 > o.x and px < o.x + 12 and py + 12 > o.y and py < o.y + 12 and o.kind == HAZARD:
                self.scene = GAME_OVER
                self.log.call("sound.play " + SND_CRASH)
                break
        for o in self.blocks:
            if (self.airborne and self.speedY > 0 and o.kind == PLATFORM
                    and self.px + 30 > o.x and self.px < o.x + 30
                    and self.prevY + 32 <= o.y and self.py + 32 >= o.y):
                self.land_at(o.y - 32)
        for o in self.blocks:
            if o.kind != PLATFORM:
                continue
            if not (self.standing and self.speedY == 0):
                continue
            if self.px + 30 > o.x and self.px < o.x + 30 and self.py + 32 == o.y:
                unsupported = False
                break
            unsupported = True
        for o in self.bells:
            if (o.kind == BELL and not o.collected
                    and self.px + 25 > o.x and self.px < o.x + 25
                    and self.py + 25 > o.y and self.py < o.y + 25):
                self.log.call("sound.play " + SND_BELL)
                self.chain = (self.chain + 1) & M32
                if self.maxChain < self.chain:
                    self.maxChain = self.chain
                self.add_score(self.chain * self.level)
                o.collected = 1
                o.fade = 255
                o.labelX = o.x
                o.labelY = o.y
                o.labelChain = self.chain
                self.gauge += 1
                if self.gauge > 24:
                    self.gauge = 24
        if unsupported:
            self.leave_platform()
        self.frameCounter += 1
        if self.frameCounter > 400:
            self.level += 1
            self.frameCounter = 0
            if self.level > 24:
                if self.level > 99:
                    self.level = 99
                else:
                    self.spawn(self.blocks, HAZARD)
        if self.frameCounter % 75 == 1 and self.level < 18:
            self.spawn(self.bells, BELL)
        if self.py > 490:
            self.scene = GAME_OVER
            self.log.call("sound.play " + SND_FALL)
        self.player_draw()
        for o in self.blocks:
            self.draw_obj(o)
        for o in self.bells:
            self.draw_obj(o)
        for i in range(self.gauge):
            self.draw_sprite(8 * i, 460, 0, 0, 8, 8, self.textures["gauge"], 0xFFFFFFFF)
        self.status_line()
        self.end_frame()

    def read_score(self):
        local = 0
        try:
            with open("score.dat", "rb") as f:
                data = f.read()
        except OSError:
            data = None
        if data is not None:
            pos = 0
            vals = []
            while len(vals) < 4:
                while pos < len(data) and data[pos] in b" \t\r\n":
                    pos += 1
                start = pos
                while pos < len(data) and 0x30 <= data[pos] <= 0x39:
                    pos += 1
                if pos == start:
                    break
                vals.append(int(data[start:pos]) & M32)
            for i, v in enumerate(vals[:3]):
                self.best[i] = v
            if len(vals) == 4:
                local = vals[3]
        if check_value(*self.best) != local:
            self.best = [0, 0, 0]

    def write_score(self):
        h, l, c = self.best
        data = b"%d\r\n%d\r\n%d\r\n%d" % (h, l, c, check_value(h, l, c))
        try:
            with open("score.dat", "wb") as f:
                f.write(data)
        except OSError:
            pass

    def title_frame(self):
        if not self.titleShown:
            self.read_score()
            self.titleShown = True
            self.begin_frame()
            self.log.call("gfx.selectFont 16")
            self.draw_text(50, 40, 0xFFFFFFFF, SUBTITLE)
            self.draw_text(20, 460, 0xFFFFFFFF, NOTICE)
            text = ("HIGH-SCORE:%06d%09d  MAX CHAIN:%03d  " % (
                self.best[0], self.best[1], self.best[2])).encode("ascii")
            self.draw_text(72, 302, 0xFFFF007F, text)
            self.draw_text(70, 300, 0xFFFFFFFF, text)
            self.log.call("gfx.selectFont 64")
            self.draw_text(3, 113, 0xFF0080FF, TITLE_TEXT)
            self.draw_text(0, 110, 0xFFFFFFFF, TITLE_TEXT)
            self.end_frame()
        if self.titleGuard and not self.pressed(4):
            self.titleGuard = False
        if not self.titleGuard and self.pressed(4):
            self.scene = START_OF_PLAY
            self.titleShown = False
            self.titleGuard = True
            self.log.call("pacer.restart")

    def game_over_frame(self):
        if self.gameOverGuard and not self.pressed(4):
            self.gameOverGuard = False
        self.begin_frame()
        self.log.call("gfx.selectFont 16")
        self.player_draw()
        for o in self.blocks:
            self.draw_obj(o)
        for o in self.bells:
            self.draw_obj(o)
        self.status_line()
        self.log.call("gfx.selectFont 64")
        self.draw_text(100, 180, 0xFFFFFFFF, GAME_OVER_TEXT)
        self.end_frame()
        if not self.gameOverGuard and self.pressed(4):
            b = self.best
            if b[0] < self.scoreHigh or (b[0] == self.scoreHigh and b[1] < self.scoreLow):
                b[0], b[1] = self.scoreHigh, self.scoreLow
            if b[2] < self.maxChain:
                b[2] = self.maxChain
            self.write_score()
            self.scene = LOAD_RESOURCES
            self.gameOverGuard = True
            self.log.call("music.stop")

    def state_line(self, n):
        return ("step %d scene %d level %d counter %d player %d %d %d %d %d %d %d %d "
                "score %d %d chain %d %d objects %d %d best %d %d %d\n" % (
                    n, self.scene, self.level, self.frameCounter,
                    self.px, self.py, self.dirX, self.speedY, self.fallTick,
                    int(self.airborne), int(self.standing), self.gauge,
                    self.scoreHigh, self.scoreLow, self.chain, self.maxChain,
                    len(self.blocks), len(self.bells),
                    self.best[0], self.best[1], self.best[2])).encode("ascii")


BUTTONS = {"L": 0, "R": 1, "J": 4}


def parse(text):
    seed = 1
    entries = []
    for raw in text.splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        if parts[0] == "seed":
            seed = int(parts[1])
            continue
        held = set() if parts[0] == "-" else {BUTTONS[c] for c in parts[0]}
        count = int(parts[1]) if len(parts) > 1 else 1
        entries.append((held, count))
    return seed, entries


def main():
    calls = "--calls" in sys.argv[1:]
    out = sys.stdout.buffer
    seed, entries = parse(sys.stdin.read())
    m = Model(seed, Log(calls, out))
    m.load_resources()
    out.write(m.state_line(0))
    n = 0
    for held, count in entries:
        for _ in range(count):
            m.held = held
            m.step()
            n += 1
            out.write(m.state_line(n))
    for i, o in enumerate(m.blocks):
        out.write(b"block %d %d %d %d %d %d\n" % (i, o.x, o.y, o.kind, o.frame, o.tick))
    for i, o in enumerate(m.bells):
        out.write(b"bell %d %d %d %d %d %d %d %d %d %d %d\n" % (
            i, o.x, o.y, o.kind, o.frame, o.tick, o.collected, o.fade,
            o.labelX, o.labelY, o.labelChain))


if __name__ == "__main__":
    main()
