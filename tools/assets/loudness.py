"""Integrated loudness of a mono sound, as EBU R128 measures it (ITU-R
BS.1770): K-weighting, mean square over 400 ms blocks every 100 ms, an
absolute gate at -70 LUFS and a relative gate 10 LU under the ungated level.
A sound shorter than one block is measured as one block, padded with silence,
as it sounds when played alone."""
import math

BLOCK = 0.4
STEP = 0.1
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0


def _biquad(samples, b, a):
    b0, b1, b2 = b
    a1, a2 = a
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(samples)
    for i, x in enumerate(samples):
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def _k_filters(rate):
    """The two stages of the K-weighting at this sample rate, from their
    analogue definitions (a high shelf of +4 dB over 1.7 kHz, a high pass at 38 Hz)."""
    # Stage 1: the head's high shelf.
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0), \
            (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    # Stage 2: the low-frequency roll-off.
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high_pass = (1.0, -2.0, 1.0), (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return shelf, high_pass


def integrated(samples, rate):
    """Loudness in LUFS of float samples in -1..1; -inf for silence."""
    block = int(round(BLOCK * rate))
    step = int(round(STEP * rate))
    samples = list(samples)
    if len(samples) < block:
        samples += [0.0] * (block - len(samples))
    shelf, high_pass = _k_filters(rate)
    z = _biquad(_biquad(samples, *shelf), *high_pass)
    # Running sums of squares, so that each block costs two look-ups.
    sums = [0.0] * (len(z) + 1)
    total = 0.0
    for i, v in enumerate(z):
        total += v * v
        sums[i + 1] = total
    powers = [(sums[s + block] - sums[s]) / block for s in range(0, len(z) - block + 1, step)]

    def lufs(power):
        return -0.691 + 10 * math.log10(power) if power > 0 else -math.inf

    gated = [p for p in powers if lufs(p) > ABSOLUTE_GATE]
    if not gated:
        return -math.inf
    threshold = lufs(sum(gated) / len(gated)) + RELATIVE_GATE
    kept = [p for p in gated if lufs(p) > threshold]
    return lufs(sum(kept) / len(kept))
