"""Every sound of the game: spoken animal names, effects, animal calls and
the background tunes, all encoded as mono 22050 Hz, 64 kbit/s MP3.

Voices come from espeak-ng, cleaned up by sox; effects and tunes are
synthesised here sample by sample from fixed seeds, then encoded by lame.
"""
import array
import math
import pathlib
import random
import subprocess
import tempfile
import wave

from . import loudness

RATE = 22050

# Levels of the pack, by how loud each kind sounds (integrated loudness,
# EBU R128): every name equally loud and clear, every effect a little under
# the names so that no buzzer startles, and the music a soft bed far under
# both (its peak level, as it always was).
VOICE_LUFS = -18.0
EFFECT_LUFS = -20.0
# No voice or effect is raised past this peak (-1.4 dBFS), with room for the
# encoder's overshoot.
LOUD_PEAK = 0.85
MUSIC_PEAK = 0.15

# The 16 map animals in map order: (Chinese name, English name).
ANIMAL_NAMES = [
    ("老虎", "tiger"), ("狮子", "lion"), ("大象", "elephant"), ("熊", "bear"),
    ("长颈鹿", "giraffe"), ("袋鼠", "kangaroo"), ("熊猫", "panda"), ("鸵鸟", "ostrich"),
    ("鳄鱼", "crocodile"), ("企鹅", "penguin"), ("河马", "hippo"), ("海狮", "sea lion"),
    ("猴子", "monkey"), ("斑马", "zebra"), ("马", "horse"), ("麋鹿", "elk"),
]


def _run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], result.stderr.decode(errors="replace").strip()))


def encode_mp3(wav_path, mp3_path):
    mp3_path = pathlib.Path(mp3_path)
    mp3_path.parent.mkdir(parents=True, exist_ok=True)
    _run(["lame", "--quiet", "-m", "m", "-b", "64", "--resample", "22.05",
          "--noreplaygain", str(wav_path), str(mp3_path)])


def write_wav(samples, path, fades=True):
    """Float samples in -1..1 to a 16-bit mono WAV, with short fades at both
    ends so the sound starts and stops at zero (not for loops, whose end
    runs on into their start)."""
    n = len(samples)
    fade = min(n // 2, int(RATE * 0.004)) if fades else 0
    pcm = array.array("h", bytes(2 * n))
    for i in range(n):
        v = samples[i]
        if fade and i < fade:
            v *= i / fade
        elif fade and i >= n - fade:
            v *= (n - 1 - i) / fade
        pcm[i] = int(max(-1.0, min(1.0, v)) * 32000)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def at_loudness(samples, lufs):
    """The samples brought to `lufs`, unless that would push the peak past LOUD_PEAK."""
    level = loudness.integrated(samples, RATE)
    top = max((abs(v) for v in samples), default=0.0)
    if not top or level == -math.inf:
        return list(samples)
    g = min(10 ** ((lufs - level) / 20), LOUD_PEAK / top)
    return [v * g for v in samples]


def decode_mp3(mp3_path):
    raw = subprocess.run(["sox", str(mp3_path), "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                          "-r", str(RATE), "-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True).stdout
    return [v / 32768 for v in array.array("h", raw)]


def save_at_loudness(samples, lufs, mp3_path):
    """Encodes the sound at `lufs` as the game will hear it: the encoder trims the
    highest frequencies, so the file is measured once and set right."""
    samples = at_loudness(samples, lufs)
    save_sound(samples, mp3_path)
    off = lufs - loudness.integrated(decode_mp3(mp3_path), RATE)
    top = max((abs(v) for v in samples), default=0.0)
    if abs(off) > 0.1 and top:
        g = min(10 ** (off / 20), LOUD_PEAK / top)
        save_sound([v * g for v in samples], mp3_path)


def at_peak(samples, peak):
    top = max((abs(v) for v in samples), default=0.0) or 1.0
    return [v * (peak / top) for v in samples]


def save_sound(samples, mp3_path, loop=False):
    with tempfile.TemporaryDirectory() as tmp:
        wav = pathlib.Path(tmp) / "s.wav"
        write_wav(samples, wav, fades=not loop)
        encode_mp3(wav, mp3_path)


# ---------------------------------------------------------------------------
# A tiny synthesiser
# ---------------------------------------------------------------------------

def buf(seconds):
    return [0.0] * int(seconds * RATE)


def freq_of(note):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((note - 69) / 12)


def osc(phase, wave_kind):
    x = phase % 1.0
    if wave_kind == "sine":
        return math.sin(2 * math.pi * x)
    if wave_kind == "tri":
        return 4 * x - 1 if x < 0.5 else 3 - 4 * x
    if wave_kind == "square":
        return 0.6 if x < 0.5 else -0.6
    if wave_kind == "saw":
        return 2 * x - 1
    if wave_kind == "bell":
        return (math.sin(2 * math.pi * x) + 0.35 * math.sin(2 * math.pi * 2.76 * x)
                + 0.15 * math.sin(2 * math.pi * 5.4 * x))
    if wave_kind == "organ":
        return (math.sin(2 * math.pi * x) + 0.4 * math.sin(4 * math.pi * x)
                + 0.2 * math.sin(6 * math.pi * x))
    raise ValueError(wave_kind)


def tone(out, start, dur, f0, f1=None, wave_kind="sine", amp=0.5, attack=0.01,
         decay=None, vibrato=0.0, vib_rate=6.0):
    """Add a note (gliding from f0 to f1) at `start` seconds for `dur` seconds.
    `decay` is an exponential time constant; without it the note holds and
    releases over its last fifth."""
    f1 = f0 if f1 is None else f1
    i0 = int(start * RATE)
    n = int(dur * RATE)
    phase = 0.0
    a_n = max(1, int(attack * RATE))
    r_n = max(1, n // 5)
    for i in range(n):
        if i0 + i >= len(out):
            break
        t = i / RATE
        f = f0 + (f1 - f0) * (i / n)
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * vib_rate * t)
        phase += f / RATE
        if decay:
            env = math.exp(-t / decay)
        else:
            env = 1.0 if i < n - r_n else (n - i) / r_n
        if i < a_n:
            env *= i / a_n
        if i > n - 40:
            env *= (n - i) / 40
        out[i0 + i] += amp * env * osc(phase, wave_kind)


def noise(out, start, dur, amp, rng, smooth=0.5, attack=0.01, decay=None):
    """Filtered white noise (higher `smooth` = duller)."""
    i0 = int(start * RATE)
    n = int(dur * RATE)
    y = 0.0
    a_n = max(1, int(attack * RATE))
    for i in range(n):
        if i0 + i >= len(out):
            break
        y = smooth * y + (1 - smooth) * rng.uniform(-1, 1)
        t = i / RATE
        env = math.exp(-t / decay) if decay else (1.0 if i < n * 0.8 else (n - i) / (n * 0.2))
        if i < a_n:
            env *= i / a_n
        out[i0 + i] += amp * env * y


def tremolo(samples, rate, depth, start=0.0):
    for i in range(len(samples)):
        samples[i] *= 1 - depth * (0.5 + 0.5 * math.sin(2 * math.pi * (rate * i / RATE + start)))
    return samples


# ---------------------------------------------------------------------------
# Effects
# ---------------------------------------------------------------------------

def fx_button():
    s = buf(0.16)
    tone(s, 0, 0.12, 520, 1150, "sine", 0.8, 0.002, decay=0.04)
    tone(s, 0, 0.05, 1600, 1400, "tri", 0.2, 0.001, decay=0.01)
    return s


def fx_good():
    s = buf(2.2)
    seq = [72, 76, 79, 84]
    for i, n in enumerate(seq):
        tone(s, i * 0.14, 0.3, freq_of(n), wave_kind="square", amp=0.25, attack=0.01, decay=0.2)
        tone(s, i * 0.14, 0.3, freq_of(n - 12), wave_kind="tri", amp=0.3, decay=0.2)
    for n in (72, 76, 79, 84):
        tone(s, 0.6, 1.4, freq_of(n), wave_kind="organ", amp=0.2, attack=0.02, vibrato=0.006)
    tone(s, 0.6, 1.4, freq_of(48), wave_kind="tri", amp=0.4, attack=0.02)
    for i, n in enumerate((96, 100, 103, 108)):
        tone(s, 0.7 + i * 0.08, 0.5, freq_of(n), wave_kind="bell", amp=0.12, decay=0.12)
    return s


def fx_star():
    s = buf(0.8)
    for i, n in enumerate((88, 91, 95, 100, 103)):
        tone(s, i * 0.055, 0.45, freq_of(n), wave_kind="bell", amp=0.3, attack=0.002, decay=0.12)
    return s


def fx_pass():
    s = buf(1.1)
    tone(s, 0.0, 0.5, freq_of(79), wave_kind="bell", amp=0.5, attack=0.003, decay=0.25)
    tone(s, 0.16, 0.9, freq_of(84), wave_kind="bell", amp=0.55, attack=0.003, decay=0.35)
    tone(s, 0.16, 0.9, freq_of(88), wave_kind="sine", amp=0.2, attack=0.003, decay=0.3)
    return s


def fx_wrong():
    s = buf(0.55)
    tone(s, 0.0, 0.22, 220, 180, "square", 0.35, 0.01, vibrato=0.03, vib_rate=30)
    tone(s, 0.25, 0.28, 185, 140, "square", 0.35, 0.01, vibrato=0.03, vib_rate=30)
    return s


def fx_bath():
    rng = random.Random(7)
    s = buf(1.8)
    noise(s, 0.0, 1.8, 0.22, rng, smooth=0.2, attack=0.1)
    for _ in range(26):
        t = rng.uniform(0.0, 1.6)
        f = rng.uniform(500, 1100)
        tone(s, t, 0.07, f, f * 1.9, "sine", 0.35, 0.002, decay=0.03)
    return s


def fx_tiger():
    rng = random.Random(11)
    s = buf(1.3)
    tone(s, 0.05, 1.1, 110, 80, "saw", 0.35, 0.08, vibrato=0.08, vib_rate=23)
    tone(s, 0.05, 1.1, 220, 150, "square", 0.15, 0.08, vibrato=0.06, vib_rate=17)
    noise(s, 0.05, 1.1, 0.25, rng, smooth=0.7, attack=0.08)
    return tremolo(s, 14, 0.5)


def fx_monkey():
    s = buf(1.3)
    for i in range(4):
        t = i * 0.17
        tone(s, t, 0.14, 520, 880, "tri", 0.5, 0.005, decay=0.08)
    for i in range(3):
        t = 0.75 + i * 0.15
        tone(s, t, 0.13, 1250, 700, "tri", 0.55, 0.005, decay=0.08)
    return s


def fx_panda():
    s = buf(1.0)
    tone(s, 0.0, 0.35, 330, 420, "organ", 0.45, 0.02, vibrato=0.04, vib_rate=9)
    tone(s, 0.42, 0.45, 360, 300, "organ", 0.45, 0.02, vibrato=0.04, vib_rate=9)
    return s


def fx_elephant():
    s = buf(1.4)
    tone(s, 0.0, 1.2, 330, 620, "saw", 0.3, 0.05, vibrato=0.04, vib_rate=7)
    tone(s, 0.0, 1.2, 495, 930, "square", 0.15, 0.05, vibrato=0.04, vib_rate=7)
    return s


def fx_hippo():
    rng = random.Random(13)
    s = buf(1.2)
    for i in range(3):
        t = i * 0.32
        tone(s, t, 0.26, 95, 70, "saw", 0.5, 0.02, decay=0.12)
        noise(s, t, 0.2, 0.15, rng, smooth=0.8, decay=0.08)
    return s


def fx_horse():
    s = buf(1.5)
    tone(s, 0.0, 1.3, 950, 420, "saw", 0.3, 0.03, vibrato=0.07, vib_rate=11)
    tone(s, 0.0, 1.3, 475, 210, "tri", 0.3, 0.03, vibrato=0.07, vib_rate=11)
    return s


def fx_crocodile():
    rng = random.Random(17)
    s = buf(1.1)
    tone(s, 0.0, 0.6, 75, 60, "saw", 0.45, 0.05, vibrato=0.1, vib_rate=19)
    noise(s, 0.0, 0.6, 0.2, rng, smooth=0.85)
    # the snap of the jaws
    noise(s, 0.72, 0.08, 0.9, rng, smooth=0.1, attack=0.001, decay=0.015)
    tone(s, 0.72, 0.1, 300, 120, "sine", 0.6, 0.001, decay=0.03)
    return s


def fx_seal():
    s = buf(1.2)
    for i in range(3):
        t = i * 0.3
        tone(s, t, 0.2, 480, 360, "saw", 0.35, 0.01, decay=0.1, vibrato=0.05, vib_rate=40)
        tone(s, t, 0.2, 960, 720, "square", 0.12, 0.01, decay=0.08)
    return s


def fx_zebra():
    s = buf(1.5)
    for i in range(2):
        t = i * 0.7
        tone(s, t, 0.3, 820, 700, "saw", 0.3, 0.02, vibrato=0.05, vib_rate=12)
        tone(s, t + 0.32, 0.33, 330, 260, "saw", 0.35, 0.02, vibrato=0.05, vib_rate=12)
    return s


EFFECTS = {
    "zoo_button": fx_button, "zoo_good": fx_good, "zoo_star": fx_star, "zoo_pass": fx_pass,
    "zoo_wrong": fx_wrong, "zoo_bath": fx_bath, "zoo_tiger": fx_tiger, "zoo_monkey": fx_monkey,
    "zoo_panda": fx_panda, "zoo_elephant": fx_elephant, "zoo_hippo": fx_hippo,
    "zoo_horse": fx_horse, "zoo_crocodile": fx_crocodile, "zoo_seal": fx_seal,
    "zoo_zebra": fx_zebra,
}


# ---------------------------------------------------------------------------
# Background tunes: melody, bass and a soft beat, in whole bars so they loop.
# ---------------------------------------------------------------------------

MAJOR = [0, 2, 4, 5, 7, 9, 11]

# name -> (tempo bpm, key root (MIDI), melody wave, chord roots (scale degrees,
# one per bar), melody per bar: scale degrees or None (rest), one per beat/2)
TUNES = {
    "zoo_bgm": (120, 60, "tri", [0, 3, 4, 0, 5, 3, 4, 0],
                ["0 2 4 2 4 5 4 -", "3 5 7 5 3 - 2 -", "4 6 8 7 6 4 2 -", "0 2 4 7 4 - 0 -",
                 "5 4 5 7 9 7 5 -", "3 4 5 3 2 3 4 -", "4 5 6 4 7 6 4 2", "0 4 2 1 0 - - -"]),
    "zoo_game1_bgm": (126, 62, "square", [0, 4, 5, 3, 0, 4, 3, 0],
                      ["0 - 2 4 7 - 4 2", "4 - 6 8 11 - 8 6", "5 7 9 7 5 4 2 -", "3 5 7 5 3 2 1 -",
                       "0 2 4 2 7 4 2 4", "4 6 8 6 4 - 6 -", "3 2 3 5 7 5 3 1", "0 - 4 - 0 - - -"]),
    "zoo_game2_bgm": (132, 65, "tri", [0, 0, 3, 4, 0, 5, 3, 4],
                      ["4 4 2 0 2 4 4 -", "7 7 4 2 4 7 - -", "5 5 3 1 3 5 5 -", "4 6 8 6 4 - - -",
                       "0 2 4 0 2 4 7 -", "5 7 9 7 5 4 5 -", "3 5 3 1 3 5 7 -", "6 - 4 - 2 1 0 -"]),
    "zoo_game3_bgm": (112, 67, "organ", [0, 5, 3, 4, 0, 5, 3, 4],
                      ["0 - 4 - 7 - 4 -", "5 - 9 - 7 - 5 -", "3 - 5 - 7 - 8 -", "7 - 6 - 4 - 1 -",
                       "0 2 4 - 7 9 7 -", "5 7 9 - 7 5 4 -", "3 5 7 5 3 1 3 -", "4 2 1 - 0 - - -"]),
    "zoo_game4_bgm": (124, 64, "bell", [0, 3, 0, 4, 0, 3, 4, 0],
                      ["7 4 7 4 9 7 4 -", "8 5 8 5 10 8 5 -", "7 4 7 9 11 9 7 -", "6 4 6 8 6 4 1 -",
                       "7 9 11 9 7 4 7 -", "8 10 12 10 8 5 3 -", "6 8 6 4 1 4 6 -", "7 4 0 - - - - -"]),
    "zoo_game5_bgm": (120, 62, "tri", [0, 4, 5, 4, 3, 0, 4, 0],
                      ["0 1 2 3 4 - 4 -", "4 3 4 5 6 - 4 -", "5 4 5 6 7 - 5 -", "4 3 2 3 4 - - -",
                       "3 4 5 4 3 2 1 -", "0 2 4 2 0 - 2 -", "4 5 6 5 4 3 1 -", "0 - 2 - 0 - - -"]),
    "zoo_stick_bgm": (100, 60, "bell", [0, 5, 3, 4, 0, 5, 3, 4],
                      ["4 - 2 - 0 - 2 4", "5 - 4 - 2 - 0 -", "3 - 5 - 7 - 5 3", "4 - - 6 4 - - -",
                       "4 5 4 2 0 2 4 -", "5 7 5 4 2 - 0 -", "3 5 7 8 7 5 3 -", "1 - 2 - 0 - - -"]),
}


def degree_note(root, deg):
    octave, step = divmod(deg, 7)
    return root + 12 * octave + MAJOR[step]


def make_tune(name):
    bpm, root, lead, chords, bars = TUNES[name]
    beat = 60.0 / bpm
    half = beat / 2
    bar_len = 4 * beat
    reps = 1
    # Exactly whole bars, rendered with room past the end; what rings on past
    # the end is folded back onto the start, so the loop has no seam.
    loop_samples = int(reps * len(bars) * bar_len * RATE)
    s = buf(reps * len(bars) * bar_len + 2.0)
    rng = random.Random(hash_name(name))
    for r in range(reps):
        for b, (bar, chord) in enumerate(zip(bars, chords)):
            t0 = (r * len(bars) + b) * bar_len
            for i, tok in enumerate(bar.split()):
                if tok == "-":
                    continue
                n = degree_note(root + 12, int(tok))
                length = half * 0.95
                if i + 1 < 8 and bar.split()[i + 1] == "-":
                    length = half * 1.9
                tone(s, t0 + i * half, length, freq_of(n), wave_kind=lead,
                     amp=0.22 if lead in ("square", "organ") else 0.32, attack=0.01,
                     decay=0.35 if lead == "bell" else None, vibrato=0.004)
            bass = degree_note(root - 12, chord)
            for q in range(4):
                note = bass if q % 2 == 0 else bass + 7
                tone(s, t0 + q * beat, beat * 0.8, freq_of(note), wave_kind="tri",
                     amp=0.35, attack=0.005, decay=0.3)
            for q in range(4):
                third = degree_note(root, chord + 2)
                fifth = degree_note(root, chord + 4)
                for nn in (third, fifth):
                    tone(s, t0 + q * beat + half, half * 0.6, freq_of(nn), wave_kind="sine",
                         amp=0.07, attack=0.005, decay=0.1)
                # a soft shaker on the off-beats
                noise(s, t0 + q * beat + half, 0.05, 0.06, rng, smooth=0.0, attack=0.002, decay=0.015)
            # a quiet held chord under each bar, overlapping the next, so the tune never falls silent
            for nn in (degree_note(root - 12, chord), degree_note(root - 12, chord + 4)):
                tone(s, t0, bar_len * 1.25, freq_of(nn), wave_kind="sine", amp=0.05, attack=0.2)
    for i in range(len(s) - loop_samples):
        s[i] += s[loop_samples + i]
    return s[:loop_samples]


def hash_name(name):
    h = 0
    for ch in name:
        h = (h * 131 + ord(ch)) % 1000003
    return h


# ---------------------------------------------------------------------------
# Voices
# ---------------------------------------------------------------------------

def read_wav(path):
    with wave.open(str(path), "rb") as w:
        pcm = array.array("h", w.readframes(w.getnframes()))
    return [v / 32768 for v in pcm]


def make_voice(text, voice, mp3_path):
    with tempfile.TemporaryDirectory() as tmp:
        raw = pathlib.Path(tmp) / "raw.wav"
        clean = pathlib.Path(tmp) / "clean.wav"
        # a friendly, slightly high and slow voice for small children
        _run(["espeak-ng", "-v", voice, "-s", "120", "-p", "70", "-a", "160", "-w", str(raw), text])
        _run(["sox", "-R", "-D", str(raw), "-r", str(RATE), "-c", "1", "-b", "16", str(clean),
              "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
              "pad", "0.05", "0.15",
              # a gentle compressor: the quiet syllables come up, so names carry over the music
              "compand", "0.01,0.25", "6:-70,-60,-20", "-5", "-90", "0.05"])
        save_at_loudness(read_wav(clean), VOICE_LUFS, mp3_path)


def tasks():
    out = []
    for i, (zh, en) in enumerate(ANIMAL_NAMES, start=1):
        out.append(("mu_ch%d" % i, lambda d, zh=zh, i=i:
                    make_voice(zh, "cmn", d / "music" / ("mu_ch%d.mp3" % i))))
        out.append(("mu_en%d" % i, lambda d, en=en, i=i:
                    make_voice(en, "en-us", d / "music" / ("mu_en%d.mp3" % i))))
    for name, fn in EFFECTS.items():
        out.append((name, lambda d, name=name, fn=fn:
                    save_at_loudness(fn(), EFFECT_LUFS, d / "music" / (name + ".mp3"))))
    for name in TUNES:
        out.append((name, lambda d, name=name: save_sound(at_peak(make_tune(name), MUSIC_PEAK),
                                                          d / "music" / (name + ".mp3"), loop=True)))
    return out
