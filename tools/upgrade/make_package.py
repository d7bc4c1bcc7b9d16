#!/usr/bin/env python3
"""Writes upgrade packages (gzip-compressed tar archives) for the simulator and the tests.

usage:
    make_package.py KIND OUT        one package of the named kind (see KINDS)
    make_package.py --list          the kinds
    make_package.py --help          this text

Exit status: 0 written, 2 bad arguments.

"sample" is the simulator's valid package: a small firmware tree with a manifest. The other
kinds are well-formed and hostile archives that the staging code must accept or refuse.
"""
import gzip
import io
import sys
import tarfile


def _file(name, data=b"x", mode=0o644):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    info.mode = mode
    info.mtime = 1700000000
    return info, data


def _dir(name, mode=0o755):
    info = tarfile.TarInfo(name)
    info.type = tarfile.DIRTYPE
    info.mode = mode
    info.mtime = 1700000000
    return info, None


def _special(name, kind, linkname=""):
    info = tarfile.TarInfo(name)
    info.type = kind
    info.linkname = linkname
    info.mode = 0o644
    info.mtime = 1700000000
    return info, None


def _nested(levels, prefix=""):
    members, path = [], prefix
    for level in range(1, levels + 1):
        path += f"d{level}/"
        members.append(_dir(path))
    members.append(_file(path + "leaf", b"deep"))
    return members


def _long_name(length):
    # Components of at most 200 bytes, joined by '/', of exactly `length` bytes in all.
    parts, left = [], length
    while left > 201:
        parts.append("n" * 200)
        left -= 201
    parts.append("f" * left)
    name = "/".join(parts)
    assert len(name) == length
    return [_file(name, b"long")]


def _ustar_header(name, size):
    header = bytearray(512)
    fields = ((0, name.encode()), (100, b"0000644\0"), (108, b"0000000\0"), (116, b"0000000\0"),
              (124, b"%011o\0" % size), (136, b"%011o\0" % 1700000000), (156, b"0"), (257, b"ustar\x0000"))
    for offset, value in fields:
        header[offset:offset + len(value)] = value
    header[148:156] = b" " * 8
    header[148:156] = b"%06o\0 " % sum(header)
    return bytes(header)


def _many_raw(count):
    # Tens of thousands of members, written block by block: tarfile takes seconds for these.
    blocks = [_ustar_header("f000000", 1), b"1" + bytes(511)]
    blocks += [_ustar_header(f"f{index:06d}", 0) for index in range(1, count)]
    return b"".join(blocks) + bytes(1024)


def _restricted(modes, repeated):
    # Directories nested one in another at `modes`, each holding a file. `repeated` stores the
    # first file twice: the extracted tree is then a copy short of the measured size, so the
    # package is refused only after extraction.
    members, path = [_file("top.bin", b"top")], ""
    for name, mode in modes:
        path += name + "/"
        members.append(_dir(path, mode))
        members.append(_file(path + "in.bin", b"in"))
    if repeated:
        members.append(members[0])
    return members


def _sample():
    manifest = b"name=KWX7 sample firmware\nversion=9.9.9\n"
    image = bytes((index * 7) & 0xFF for index in range(64 * 1024))
    return [
        _file("manifest.txt", manifest),
        _dir("firmware/"),
        _file("firmware/soc.img", image),
        _file("firmware/module.bin", image[:4096]),
        _file("scripts/post-install.sh", b"#!/bin/sh\nexit 0\n", 0o755),
    ]


def _bench():
    # 1,000 files of 100,000 bytes (100 MB): half noise, half repeating records, like firmware.
    import random
    noise = random.Random(7)
    members = []
    for index in range(1000):
        body = noise.randbytes(50000) + bytes(range(250)) * 200
        members.append(_file(f"fw/part{index // 100:02d}/blob{index:04d}.bin", body))
    return members


KINDS = {
    "sample": _sample,
    "bench": _bench,
    "plain": lambda: [_dir("./fw/"), _file("./fw/a.bin", b"new-a"), _file("./fw/b.bin", b"new-b")],
    "absolute": lambda: [_file("/abs.bin")],
    "dotdot": lambda: [_file("ok.bin"), _file("a/../../escape.bin")],
    "control": lambda: [_file("bad\x01name.bin")],
    "delete_byte": lambda: [_file("bad\x7fname.bin")],
    "backslash": lambda: [_file("bad\\name.bin")],
    "only_dots": lambda: [_dir("./"), _dir("./.")],
    "name_4095": lambda: _long_name(4095),
    "name_4096": lambda: _long_name(4096),
    "symlink": lambda: [_file("ok.bin"), _special("link", tarfile.SYMTYPE, "/etc/passwd")],
    "hardlink": lambda: [_file("ok.bin"), _special("hard", tarfile.LNKTYPE, "ok.bin")],
    "device": lambda: [_file("ok.bin"), _special("dev", tarfile.CHRTYPE)],
    "fifo": lambda: [_file("ok.bin"), _special("pipe", tarfile.FIFOTYPE)],
    "empty_files": lambda: [_file("a.bin", b""), _file("b.bin", b"")],
    "entries_65536": lambda: _many_raw(65536),
    "entries_65537": lambda: _many_raw(65537),
    "depth_32": lambda: _nested(32),
    "depth_32_dot": lambda: _nested(32, "./"),
    "depth_33": lambda: _nested(33),
    "depth_1900": lambda: _nested(1900),
    "modes_0555": lambda: _restricted([("ro", 0o555), ("in", 0o555)], False),
    "modes_0555_repeated": lambda: _restricted([("ro", 0o555)], True),
    "modes_000_repeated": lambda: _restricted([("none", 0o000)], True),
    "modes_0300_repeated": lambda: _restricted([("wx", 0o300)], True),
    "modes_nested_repeated": lambda: _restricted([("ro", 0o555), ("none", 0o000), ("wx", 0o300)], True),
    "setid": lambda: [_file("suid.bin", b"s", 0o4755), _file("sgid.bin", b"g", 0o2755), _dir("sgid_dir/", 0o2775),
                      _file("sgid_dir/in.bin", b"i")],
}


def archive_bytes(kind):
    members = KINDS[kind]()
    if isinstance(members, bytes):
        return gzip.compress(members, compresslevel=1, mtime=0)
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.GNU_FORMAT) as archive:
        for info, data in members:
            archive.addfile(info, io.BytesIO(data) if data is not None else None)
    return gzip.compress(raw.getvalue(), compresslevel=1, mtime=0)


def main(argv):
    if "--help" in argv[1:] or "-h" in argv[1:]:
        print(__doc__)
        return 0
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(sorted(KINDS)))
        return 0
    unknown = [arg for arg in argv[1:] if arg.startswith("-")]
    if unknown:
        what = "--list takes no other argument" if unknown[0] == "--list" else f"unknown option '{unknown[0]}'"
        print(f"make_package.py: {what} (make_package.py --help)", file=sys.stderr)
        return 2
    if len(argv) == 3 and argv[1] not in KINDS:
        print(f"make_package.py: unknown kind '{argv[1]}' (--list names them)", file=sys.stderr)
        return 2
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    data = archive_bytes(argv[1])
    with open(argv[2], "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
