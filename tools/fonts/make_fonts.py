#!/usr/bin/python3
"""Generates the compiled-in bitmap fonts (one C source per font) from fonts.json and the text table.

Runs at build time. Installs the npm typefaces and converter once per shared directory, prepares
single-face TTF/OTF files from the packaged woff2 slices and the Noto CJK collection, and runs
lv_font_conv only for fonts whose inputs changed (a hash per font), so every build configuration
shares one generation and a changed text regenerates just the fonts that draw it.
"""

import argparse
import concurrent.futures
import fcntl
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from assetlib.files import write_if_changed  # noqa: E402

from fontTools import subset as ft_subset
from fontTools.ttLib import TTCollection, TTFont

TOOL_VERSION = "2"
HERE = Path(__file__).resolve().parent
NOTO_CJK_TTC = Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
NOTO_CJK_FACE = "Noto Sans CJK SC"
NOTO_SANS = Path("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf")
PUA = range(0xE000, 0xF900)


def log(msg):
    print(f"make_fonts: {msg}", flush=True)


def sha256_bytes(data):
    return hashlib.sha256(data).hexdigest()


def sha256_file(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


# ---- the text table ------------------------------------------------------------------------

def c_string_literals(source):
    """Every string literal of a C++ source, decoded; comments, preprocessor lines and character
    literals are skipped."""
    out, i, n = [], 0, len(source)
    escapes = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0"}
    while i < n:
        c = source[i]
        if c == "#" and (i == 0 or source[i - 1] == "\n"):
            i = source.find("\n", i)  # preprocessor line
            i = n if i < 0 else i
        elif source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
        elif source.startswith("/*", i):
            i = source.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'":
            i += 1
            while i < n and source[i] != "'":
                i += 2 if source[i] == "\\" else 1
            i += 1
        elif c == '"':
            i += 1
            text = []
            while i < n and source[i] != '"':
                if source[i] == "\\":
                    esc = source[i + 1]
                    if esc not in escapes:
                        raise SystemExit(f"make_fonts: unsupported escape \\{esc} in the text table")
                    text.append(escapes[esc])
                    i += 2
                else:
                    text.append(source[i])
                    i += 1
            out.append("".join(text))
            i += 1
        else:
            i += 1
    return out


def table_cells(table_path):
    """The table's cells in order (row-major, 14 columns); the first literal is the table's only one."""
    cells = c_string_literals(Path(table_path).read_text(encoding="utf-8"))
    if len(cells) % 14 != 0:
        raise SystemExit(f"make_fonts: {table_path}: {len(cells)} string literals, not a multiple of 14")
    return cells


def is_hangul(cp):
    return 0xAC00 <= cp <= 0xD7A3 or 0x1100 <= cp <= 0x11FF or 0x3130 <= cp <= 0x318F


def parse_ranges(items):
    cps = set()
    for item in items:
        for part in item.split(","):
            lo, _, hi = part.partition("-")
            lo = int(lo, 0)
            hi = int(hi, 0) if hi else lo
            cps.update(range(lo, hi + 1))
    return cps


def charset_of(font, config, cells, screen_texts=()):
    """(required, optional) code points of one font."""
    cs = config["charsets"][font["charset"]]
    required = parse_ranges(cs.get("ranges", []))
    optional = parse_ranges(cs.get("optional_ranges", []))
    if cs.get("symbols"):
        required |= set(config["symbols"])
    required |= {ord(c) for c in cs.get("chars", "") + font.get("chars", "")}
    texts = []
    if cs.get("texts"):
        texts = cells + config["extra_texts"]["language_names"] + list(screen_texts)
    elif "texts_columns" in cs:
        texts = [c for i, c in enumerate(cells) if i % 14 in cs["texts_columns"]]
    text_cps = {ord(c) for t in texts for c in t if c >= " "}
    if "hangul" in cs.get("exclude_scripts", []):
        text_cps = {cp for cp in text_cps if not is_hangul(cp)}
    # Characters of the texts are optional here: a font of a family that lacks them leaves them to
    # its fallback, and the glyph-coverage test fails if no font of the chain has one.
    optional |= text_cps
    excluded = {ord(c) for c in cs.get("exclude", "")}
    required -= excluded
    optional -= excluded | required
    return required, optional


# ---- npm packages ---------------------------------------------------------------------------

def ensure_npm(prefix):
    """`npm ci` into `prefix` unless the lock file there already matches ours."""
    prefix = Path(prefix)
    lock = (HERE / "package-lock.json").read_bytes()
    marker = prefix / "node_modules" / ".sight-lock-sha256"
    if marker.exists() and marker.read_text() == sha256_bytes(lock):
        return prefix / "node_modules"
    log(f"installing the font packages into {prefix} (npm ci)")
    prefix.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(HERE / "package.json", prefix / "package.json")
    shutil.copyfile(HERE / "package-lock.json", prefix / "package-lock.json")
    subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund", "--loglevel=error"],
                   cwd=prefix, check=True)
    marker.write_text(sha256_bytes(lock))
    return prefix / "node_modules"


def unwrap_extension_lookups(font):
    """The converter reads pair kerning only from plain lookups; some typefaces wrap theirs in
    extension lookups (type 9), which would lose every kerning pair."""
    if "GPOS" not in font:
        return
    for lookup in font["GPOS"].table.LookupList.Lookup:
        if lookup.LookupType == 9:
            lookup.LookupType = lookup.SubTable[0].ExtensionLookupType
            lookup.SubTable = [sub.ExtSubTable for sub in lookup.SubTable]
            lookup.SubTableCount = len(lookup.SubTable)


# ---- faces ----------------------------------------------------------------------------------

class Face:
    """One font file that lv_font_conv can read, with its character map."""

    def __init__(self, key, path, cmap, only=None):
        self.key, self.path, self.cmap, self.only = key, Path(path), set(cmap), only

    def has(self, cp):
        if self.only is not None and cp not in self.only:
            return False
        if self.only is None and cp in PUA:
            return False
        return cp in self.cmap


class FaceCache:
    """Converted faces and character maps, kept in the work directory between runs."""

    def __init__(self, work, modules):
        self.work = Path(work)
        self.modules = Path(modules)
        self.work.mkdir(parents=True, exist_ok=True)
        self.cmap_file = self.work / "cmaps.json"
        self.cmaps = json.loads(self.cmap_file.read_text()) if self.cmap_file.exists() else {}

    def save(self):
        write_if_changed(self.cmap_file, json.dumps(self.cmaps, sort_keys=True))

    def cmap(self, path, font_number=None):
        key = f"{path}#{font_number}:{os.path.getsize(path)}:{int(os.path.getmtime(path))}"
        if key not in self.cmaps:
            font = TTFont(path, lazy=True, fontNumber=font_number if font_number is not None else -1)
            self.cmaps[key] = sorted(font.getBestCmap())
        return self.cmaps[key]

    def as_ttf(self, src):
        """A woff2 slice unpacked to a plain font file the converter reads."""
        src = Path(src)
        digest = sha256_file(src)[:16]
        out = self.work / "faces" / f"{src.stem}.{digest}.v{TOOL_VERSION}.ttf"
        if not out.exists():
            out.parent.mkdir(parents=True, exist_ok=True)
            font = TTFont(src)
            font.flavor = None
            unwrap_extension_lookups(font)
            tmp = out.with_suffix(".tmp")
            font.save(tmp)
            os.replace(tmp, out)
        return out

    @staticmethod
    def woff2_faces(directory, glob, prefer):
        """The slices of a split typeface: the named script slices first, then the numbered ones."""
        def order(path):
            part = path.name.split(".")[-2]
            return (0, prefer.index(part)) if part in prefer else (1, int(part) if part.isdigit() else 0)
        return sorted(Path(directory).glob(glob), key=order)

    def family(self, name, needed):
        """The faces of a family in priority order, converted only where they hold a needed character."""
        fa_dir = self.modules / "@fortawesome/fontawesome-free/webfonts"
        fa = [Face(f"fa-{n}", fa_dir / f"fa-{n}.ttf", self.cmap(fa_dir / f"fa-{n}.ttf"), only=set(PUA))
              for n in ("solid-900", "regular-400", "brands-400")]
        noto_sans = Face("noto-sans", NOTO_SANS, self.cmap(NOTO_SANS))
        if name == "misans":
            slices = self.woff2_faces(self.modules / "misans/lib/Normal", "MiSans-Normal.*.woff2",
                                      ["latin", "latin-ext", "cyrillic", "vietnamese"])
            faces = [Face(p.name, p, self.cmap(p)) for p in slices] + [noto_sans] + fa
        elif name == "montserrat":
            base = self.modules / "@fontsource/montserrat/files"
            names = ["latin", "latin-ext", "cyrillic", "cyrillic-ext", "vietnamese"]
            paths = [base / f"montserrat-{n}-500-normal.woff2" for n in names]
            faces = [Face(p.name, p, self.cmap(p)) for p in paths] + [noto_sans] + fa
        elif name == "noto-cjk":
            faces = [self.noto_cjk(needed), noto_sans]
        else:
            raise SystemExit(f"make_fonts: unknown family {name}")
        return faces

    def noto_cjk(self, needed):
        """The Simplified Chinese face of the Noto CJK collection, cut down to what the fonts need."""
        collection = TTCollection(NOTO_CJK_TTC, lazy=True)
        number = None
        for i, font in enumerate(collection.fonts):
            if font["name"].getDebugName(1) == NOTO_CJK_FACE:
                number = i
                break
        if number is None:
            raise SystemExit(f"make_fonts: no face '{NOTO_CJK_FACE}' in {NOTO_CJK_TTC}")
        full = set(self.cmap(NOTO_CJK_TTC, number))
        keep = sorted(cp for cp in needed if cp in full)
        digest = sha256_bytes(f"{NOTO_CJK_TTC}:{os.path.getsize(NOTO_CJK_TTC)}:{keep}".encode())[:16]
        out = self.work / "faces" / f"NotoSansCJKsc-subset.{digest}.otf"
        if not out.exists():
            log(f"extracting {NOTO_CJK_FACE} ({len(keep)} characters) from {NOTO_CJK_TTC.name}")
            out.parent.mkdir(parents=True, exist_ok=True)
            font = TTFont(NOTO_CJK_TTC, fontNumber=number)
            options = ft_subset.Options()
            options.layout_features = []
            options.name_IDs = ["*"]
            options.notdef_outline = True
            sub = ft_subset.Subsetter(options)
            sub.populate(unicodes=keep)
            sub.subset(font)
            tmp = out.with_suffix(".tmp")
            font.save(tmp)
            os.replace(tmp, out)
        return Face("noto-cjk-sc", out, keep)


# ---- one font -------------------------------------------------------------------------------

def plan_font(font, required, optional, faces, substitutes):
    """Assigns every code point to the first face of the family that has it (or has its
    substitute); a group holds converter ranges, "src=>dst" where a substitute is drawn."""
    groups, missing = {}, []
    for cp in sorted(required | optional):
        source = substitutes.get(cp, cp)
        face = next((f for f in faces if f.has(source)), None)
        if face is None:
            if cp in required:
                missing.append(cp)
            continue
        groups.setdefault(face.key, (face, []))[1].append(cp if source == cp else f"{source}=>{cp}")
    if missing:
        raise SystemExit(f"make_fonts: {font['name']}: no face of '{font['family']}' has "
                         + " ".join(f"U+{cp:04X}" for cp in missing))
    return [groups[k] for k in (f.key for f in faces) if k in groups]


def converter_args(font, plan, converter):
    args = ["node", str(converter), "--format", "lvgl", "--bpp", "4", "--size", str(font["size"]),
            "--no-prefilter", "--force-fast-kern-format", "--lv-include", "lvgl.h",
            "--lv-font-name", font["name"]]
    if not font.get("compressed"):
        args.append("--no-compress")
    if font.get("fallback"):
        args += ["--lv-fallback", font["fallback"]]
    for face, cps in plan:
        path = face.path
        args += ["--font", str(path), "-r", ",".join(str(cp) for cp in cps)]
    return args


def sparse_cmaps(text, name):
    """Rewrites full-format character ranges that have holes as sparse ranges.

    The converter writes a dense range with an offset of 0 for each missing character, and the
    toolkit reads offset 0 as the range's first glyph: a missing '%' would draw as a space instead
    of coming from the fallback font. A sparse range lists only the characters the font has."""
    extra = []

    def rewrite(entry):
        body = entry.group(0)
        list_name = re.search(r"\.glyph_id_ofs_list = (\w+)", body).group(1)
        values = re.search(r"static const uint8_t " + list_name + r"\[\] = \{([^}]*)\};", text)
        offsets = [int(v) for v in values.group(1).replace("\n", " ").split(",") if v.strip()]
        present = [i for i, v in enumerate(offsets) if i == 0 or v != 0]
        if len(present) == len(offsets):
            return body
        extra.append(f"static const uint16_t {list_name}_sparse_cp[] = {{{', '.join(map(str, present))}}};\n"
                     f"static const uint16_t {list_name}_sparse_ofs[] = "
                     f"{{{', '.join(str(offsets[i]) for i in present)}}};\n")
        body = body.replace(".unicode_list = NULL", f".unicode_list = {list_name}_sparse_cp")
        body = body.replace(f".glyph_id_ofs_list = {list_name}", f".glyph_id_ofs_list = {list_name}_sparse_ofs")
        body = re.sub(r"\.list_length = \d+", f".list_length = {len(present)}", body)
        return body.replace("LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL", "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL")

    text = re.sub(r"\{[^{}]*LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL[^{}]*\}", rewrite, text)
    if extra:
        marker = "/*Collect the unicode lists and glyph_id offsets*/"
        if marker not in text:
            raise SystemExit(f"make_fonts: {name}: no character-map table in the converter's output")
        text = text.replace(marker, "".join(extra) + "\n" + marker, 1)
    return text


def finish_source(text, font, plan):
    """Gives the generated font the line metrics the layouts were made for, and a stable header."""
    name = font["name"]
    pos, thick = font["underline"]
    replacements = {
        r"\.line_height = -?\d+,": f".line_height = {font['line_height']},",
        r"\.base_line = -?\d+,": f".base_line = {font['base_line']},",
        r"\.underline_position = -?\d+,": f".underline_position = {pos},",
        r"\.underline_thickness = -?\d+,": f".underline_thickness = {thick},",
    }
    for pattern, value in replacements.items():
        text, count = re.subn(pattern, value, text)
        if count != 1:
            raise SystemExit(f"make_fonts: {name}: expected one '{pattern}' in the converter's output")
    text = sparse_cmaps(text, name)
    sources = ", ".join(f"{face.key} ({len(cps)})" for face, cps in plan)
    text = re.sub(r" \* Opts: .*\n", f" * Generated by tools/fonts/make_fonts.py from: {sources}\n", text, count=1)
    return text


def font_digest(font, plan, converter_version):
    parts = [TOOL_VERSION, converter_version, json.dumps(font, sort_keys=True)]
    for face, cps in plan:
        parts.append(f"{face.path.name}:{sha256_file(face.path)}:{cps}")
    return sha256_bytes("\n".join(parts).encode())


def build_font(font, plan, converter, converter_version, out_dir):
    out = out_dir / f"{font['name']}.c"
    digest_file = out_dir / ".hash" / f"{font['name']}"
    digest = font_digest(font, plan, converter_version)
    if out.exists() and digest_file.exists() and digest_file.read_text() == digest:
        return False
    with tempfile.TemporaryDirectory() as tmp:
        raw = Path(tmp) / f"{font['name']}.c"
        result = subprocess.run(converter_args(font, plan, converter) + ["-o", str(raw)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"{font['name']}: lv_font_conv failed:\n{result.stdout}{result.stderr}")
        text = finish_source(raw.read_text(encoding="utf-8"), font, plan)
    write_if_changed(out, text)
    write_if_changed(digest_file, digest)
    return True


# ---- main -----------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--table", help="the text table's C++ source")
    ap.add_argument("--out", help="directory of the generated font sources")
    ap.add_argument("--work", help="cache directory (npm packages, converted faces)")
    ap.add_argument("--screen-sources", nargs="*", default=[],
                    help="sources of the screen's tables, whose texts the language fonts draw until the menus "
                         "set their own")
    ap.add_argument("--config", default=str(HERE / "fonts.json"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--list", action="store_true", help="print the font names and exit")
    ap.add_argument("--stamp", help="file to touch when the fonts are up to date")
    args = ap.parse_args()

    config = json.loads(Path(args.config).read_text(encoding="utf-8"))
    if args.list:
        print(";".join(f["name"] for f in config["fonts"]))
        return
    if not (args.table and args.out and args.work):
        ap.error("--table, --out and --work are required")
    out_dir, work = Path(args.out), Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    with open(work / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        generate(config, args, out_dir, work)
    if args.stamp:
        Path(args.stamp).parent.mkdir(parents=True, exist_ok=True)
        Path(args.stamp).touch()


def generate(config, args, out_dir, work):
    inputs = [Path(__file__), Path(args.config), Path(args.table), HERE / "package-lock.json"]
    inputs += sorted(Path(p) for p in args.screen_sources)
    run_digest = sha256_bytes("\n".join(
        [TOOL_VERSION] + [sha256_file(p) for p in inputs]
        + [f"{p}:{os.path.getsize(p)}:{int(os.path.getmtime(p))}" for p in (NOTO_CJK_TTC, NOTO_SANS)]).encode())
    run_stamp = out_dir / ".hash" / "all"
    names = [f["name"] for f in config["fonts"]]
    if run_stamp.exists() and run_stamp.read_text() == run_digest and all((out_dir / f"{n}.c").exists() for n in names):
        return

    modules = ensure_npm(work / "npm")
    converter = modules / "lv_font_conv" / "lv_font_conv.js"
    converter_version = json.loads((modules / "lv_font_conv" / "package.json").read_text())["version"]
    cells = table_cells(args.table)
    cache = FaceCache(work, modules)

    screen_texts = [t for p in sorted(args.screen_sources) for t in c_string_literals(Path(p).read_text(encoding="utf-8"))]
    charsets = {f["name"]: charset_of(f, config, cells, screen_texts) for f in config["fonts"]}
    cjk_needed = set()
    for f in config["fonts"]:
        if f["family"] == "noto-cjk":
            cjk_needed |= charsets[f["name"]][0] | charsets[f["name"]][1]
    substitutes = {int(k): v for k, v in config["symbol_substitutes"].items() if k.isdigit()}
    families = {}
    plans = {}
    for f in config["fonts"]:
        if f["family"] not in families:
            families[f["family"]] = cache.family(f["family"], cjk_needed)
        required, optional = charsets[f["name"]]
        plans[f["name"]] = plan_font(f, required, optional, families[f["family"]], substitutes)
    # Faces in woff2 become plain files only where a font takes glyphs from them.
    for plan in plans.values():
        for face, _ in plan:
            if face.path.suffix == ".woff2":
                face.path = cache.as_ttf(face.path)
    cache.save()

    out_dir.mkdir(parents=True, exist_ok=True)
    built = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = {pool.submit(build_font, f, plans[f["name"]], converter, converter_version, out_dir): f["name"]
                for f in config["fonts"]}
        failures = []
        for job in concurrent.futures.as_completed(jobs):
            try:
                if job.result():
                    built.append(jobs[job])
            except Exception as e:  # report every failing font, then fail the build
                failures.append(str(e))
    if failures:
        raise SystemExit("make_fonts: " + "\n".join(failures))
    log(f"{len(built)} of {len(names)} fonts generated")
    if built:
        for family in sorted(families):
            fill_ins = sorted({chr(cp) if isinstance(cp, int) else cp for f in config["fonts"] if f["family"] == family
                               for face, cps in plans[f["name"]] if face.key == "noto-sans" for cp in cps})
            if fill_ins:
                log(f"{family}: taken from Noto Sans: {''.join(fill_ins)}")
    write_if_changed(run_stamp, run_digest)


if __name__ == "__main__":
    main()
