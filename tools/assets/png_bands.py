"""PNG files for the big pictures, made so that the game can decode one in
bands on several threads at once.

Such a picture is written with restart points: the compressed data of each
band of rows starts afresh (a full flush, so that nothing refers back across
it), and the band's first row is filtered without looking at the row above.
A private chunk lists where each band begins. Other decoders skip the chunk
and read the same pixels; it is marked unsafe to copy, so a program that
edits the picture drops it.
"""
import io
import struct
import zlib

BANDS = 8
# The game decodes a picture in parts from this size on (512 x 384).
SMALLEST = 512 * 384
CHUNK = b"rsPT"
IDAT_SIZE = 1 << 16


def wants_bands(img):
    return img.mode in ("RGB", "RGBA") and img.width * img.height >= SMALLEST and img.height >= BANDS


def _chunks(data):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def _sub(line, bpp):
    """A row filtered by the pixel to its left only."""
    return bytes(line[:bpp]) + bytes((line[i] - line[i - bpp]) & 0xFF for i in range(bpp, len(line)))


def encode(img, compress_level=6):
    """The PNG bytes of `img` with its restart points."""
    plain = io.BytesIO()
    img.save(plain, "PNG", compress_level=compress_level)
    chunks = list(_chunks(plain.getvalue()))
    filtered = bytearray(zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT")))
    bpp = 4 if img.mode == "RGBA" else 3
    stride = bpp * img.width
    pixels = img.tobytes()
    starts = [k * img.height // BANDS for k in range(BANDS)]
    # Each band's first row must not need the row above; PIL's filters are kept elsewhere.
    for y in starts[1:]:
        at = y * (stride + 1)
        if filtered[at] not in (0, 1):
            filtered[at] = 1
            filtered[at + 1:at + 1 + stride] = _sub(pixels[y * stride:(y + 1) * stride], bpp)

    packer = zlib.compressobj(compress_level)
    stream = bytearray()
    offsets = []
    for k, y in enumerate(starts):
        end = starts[k + 1] if k + 1 < len(starts) else img.height
        # After a full flush everything so far is out, byte-aligned; the first band follows the 2-byte header.
        offsets.append(len(stream) if k else 2)
        stream += packer.compress(bytes(filtered[y * (stride + 1):end * (stride + 1)]))
        stream += packer.flush(zlib.Z_FULL_FLUSH if k + 1 < len(starts) else zlib.Z_FINISH)
    assert zlib.decompress(bytes(stream)) == bytes(filtered)

    table = b"".join(struct.pack(">II", y, at) for y, at in zip(starts, offsets))
    out = bytearray(b"\x89PNG\r\n\x1a\n")
    for kind, body in chunks:
        if kind == b"IDAT" or kind == b"IEND":
            continue
        out += _chunk(kind, body)
    out += _chunk(CHUNK, table)
    for at in range(0, len(stream), IDAT_SIZE):
        out += _chunk(b"IDAT", bytes(stream[at:at + IDAT_SIZE]))
    out += _chunk(b"IEND", b"")
    return bytes(out)


def save(img, path, compress_level=6):
    """Saves a PNG, with restart points when the picture is big enough to need them."""
    if wants_bands(img):
        path.write_bytes(encode(img, compress_level))
    else:
        img.save(path, "PNG", compress_level=compress_level)
