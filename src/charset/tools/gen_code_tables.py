#!/usr/bin/env python3
"""Generates the character tables of the charset library.

The mappings come from the system's iconv (glibc), which carries Microsoft's
CP932 table and the JIS X 0208 / JIS X 0212 tables behind its EUC-JP
converter.  The program's own rules then shape them:

  * CP932 -> UTF-16: Microsoft's table for the single bytes 0xA1-0xDF and every
    double-byte code, without the user-defined area 0xF040-0xF9FC.
  * UTF-16 -> CP932: the inverse; where several codes give one character the
    numerically lowest code wins, plus seven JIS-form characters mapped onto
    the same codes (U+00A2, U+00A3, U+00AC, U+2014, U+2016, U+2212, U+301C).
  * EUC-JP -> UTF-16: each character at the EUC-JP form of its lowest CP932
    code (so NEC row 13 duplicates and 0xFCFB have no entry).
  * JIS X 0212 -> UTF-16: the published JIS0212 table. glibc maps 0x2237 to
    U+FF5E; the published table (and this program) has U+007E.
  * UTF-16 -> EUC-JP: the inverse of the two above; a two-byte code wins over
    a JIS X 0212 one.
  * The CP932 IBM extension <-> EUC-JP pair tables, from their code ranges.

Every count and listed exception is asserted, so a differing iconv stops the
script instead of changing the tables silently.

Usage: python3 gen_code_tables.py [output folder]  (default: the folder above)
"""
import ctypes
import ctypes.util
import os
import sys

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
ICONV_FAIL = ctypes.c_size_t(-1).value


class Decoder:
    def __init__(self, encoding):
        self.cd = libc.iconv_open(b"UTF-16LE", encoding.encode())
        if self.cd == ICONV_FAIL or self.cd is None:
            sys.exit("iconv has no " + encoding)

    def __call__(self, data):
        """The UTF-16 units of data, or None when iconv refuses it."""
        src = ctypes.create_string_buffer(data, len(data))
        inp = ctypes.c_char_p(ctypes.addressof(src))
        inl = ctypes.c_size_t(len(data))
        out = ctypes.create_string_buffer(64)
        outp = ctypes.c_char_p(ctypes.addressof(out))
        outl = ctypes.c_size_t(64)
        libc.iconv(self.cd, None, None, None, None)
        r = libc.iconv(self.cd, ctypes.byref(inp), ctypes.byref(inl), ctypes.byref(outp), ctypes.byref(outl))
        if r == ICONV_FAIL or inl.value != 0:
            return None
        raw = out.raw[: 64 - outl.value]
        return [int.from_bytes(raw[i : i + 2], "little") for i in range(0, len(raw), 2)]


def is_private_use(u):
    return 0xE000 <= u <= 0xF8FF


def check(cond, what):
    if not cond:
        sys.exit("check failed: " + what)


# ---- CP932 -> UTF-16 ------------------------------------------------------
CP932_LEADS = list(range(0x81, 0x85)) + list(range(0x87, 0xA0)) + list(range(0xE0, 0xEB)) + [0xED, 0xEE] + list(range(0xFA, 0xFD))
SJIS_LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
SJIS_TRAILS = [t for t in range(0x40, 0xFD) if t != 0x7F]

cp932 = Decoder("CP932")
cp932_to_unicode = {}
for b in range(0xA1, 0xE0):
    u = cp932(bytes([b]))
    check(u == [0xFF61 + b - 0xA1], "single byte %02X" % b)
    cp932_to_unicode[b] = u[0]
for lead in SJIS_LEADS:
    for trail in SJIS_TRAILS:
        u = cp932(bytes([lead, trail]))
        if u is None:
            continue
        check(len(u) == 1, "one unit for %02X%02X" % (lead, trail))
        if 0xF0 <= lead <= 0xF9:
            check(is_private_use(u[0]), "user-defined area %02X%02X" % (lead, trail))
            continue
        check(lead in CP932_LEADS and not is_private_use(u[0]), "lead byte set at %02X%02X" % (lead, trail))
        cp932_to_unicode[(lead << 8) | trail] = u[0]
check(len(cp932_to_unicode) == 7787, "7,787 CP932 codes, got %d" % len(cp932_to_unicode))
for code, u in {0x815C: 0x2015, 0x815F: 0xFF3C, 0x8160: 0xFF5E, 0x8161: 0x2225, 0x817C: 0xFF0D, 0x8191: 0xFFE0,
                0x8192: 0xFFE1, 0x81CA: 0xFFE2, 0x8740: 0x2460, 0xED40: 0x7E8A, 0xFA40: 0x2170}.items():
    check(cp932_to_unicode[code] == u, "CP932 %04X" % code)

# ---- UTF-16 -> CP932: lowest code wins, plus the JIS-form characters -------
codes_of = {}
for code in sorted(cp932_to_unicode):
    codes_of.setdefault(cp932_to_unicode[code], []).append(code)
check(sum(1 for c in codes_of.values() if len(c) > 1) == 396, "396 characters with several codes")
unicode_to_cp932 = {u: codes[0] for u, codes in codes_of.items()}
JIS_FORMS = {0x00A2: 0x8191, 0x00A3: 0x8192, 0x00AC: 0x81CA, 0x2014: 0x815C, 0x2016: 0x8161, 0x2212: 0x817C, 0x301C: 0x8160}
for u, code in JIS_FORMS.items():
    check(u not in unicode_to_cp932, "JIS form U+%04X is new" % u)
    unicode_to_cp932[u] = code
check(len(unicode_to_cp932) == 7396, "7,396 characters to CP932")
for u, code in {0x2252: 0x81E0, 0x2160: 0x8754, 0x7E8A: 0xED40, 0xFFE2: 0x81CA}.items():
    check(unicode_to_cp932[u] == code, "lowest code of U+%04X" % u)
for u in [0x0080, 0x00A5, 0x203E] + list(range(0xD800, 0xF900)):
    check(u not in unicode_to_cp932, "no CP932 code for U+%04X" % u)
check(min(unicode_to_cp932) > 0x7F, "no ASCII in the CP932 table")


# ---- EUC-JP ----------------------------------------------------------------
def cp932_to_euc(code):
    if code <= 0xFF:
        return 0x8E00 | code
    s1, s2 = code >> 8, code & 0xFF
    r = (s1 - 0x70) * 2 if s1 <= 0x9F else (s1 - 0xB0) * 2
    if s2 >= 0x9F:
        row, cell = r, s2 - 0x7E
    else:
        row, cell = r - 1, s2 - 0x1F - (1 if s2 >= 0x80 else 0)
    return ((row | 0x80) << 8) | (cell | 0x80)


euc_to_unicode = {}
for u, codes in codes_of.items():
    e = cp932_to_euc(codes[0])
    check(e not in euc_to_unicode, "one character per EUC-JP code %04X" % e)
    euc_to_unicode[e] = u
check(len(euc_to_unicode) == 7389, "7,389 EUC-JP codes")
for e in (0xADF0, 0xADF1, 0xADF2, 0xADF5, 0xADF6, 0xADF7, 0xADFA, 0xADFB, 0xADFC, 0xFCFB):
    check(e not in euc_to_unicode, "duplicate %04X has no entry" % e)
check(euc_to_unicode[0xA2E2] == 0x2252 and 0xADF0 not in euc_to_unicode, "U+2252 at row 2")
check(euc_to_unicode[0xA4A2] == 0x3042 and euc_to_unicode[0x8EB1] == 0xFF71, "kana")

# Cross-check against glibc's own EUC-JP for the JIS X 0208 part it shares.
eucjp = Decoder("EUC-JP")
for e, u in euc_to_unicode.items():
    if e >> 8 in (0x8E,) or (0xA1 <= e >> 8 <= 0xF4 and e >> 8 != 0xAD):
        g = eucjp(bytes([e >> 8, e & 0xFF]))
        # glibc's EUC-JP follows JIS, not Microsoft, for a handful of symbols.
        if g != [u]:
            check(u in (0xFF5E, 0x2225, 0xFF0D, 0xFFE0, 0xFFE1, 0xFFE2, 0x2015, 0xFF3C), "EUC-JP %04X" % e)

euc_x0212_to_unicode = {}
for a in range(0xA1, 0xFF):
    for b in range(0xA1, 0xFF):
        u = eucjp(bytes([0x8F, a, b]))
        if u is not None:
            check(len(u) == 1 and not is_private_use(u[0]), "JIS X 0212 %02X%02X" % (a, b))
            euc_x0212_to_unicode[(a << 8) | b] = u[0]
check(euc_x0212_to_unicode.get(0xA2B7) == 0xFF5E, "glibc's TILDE")
euc_x0212_to_unicode[0xA2B7] = 0x007E
check(len(euc_x0212_to_unicode) == 6067, "6,067 JIS X 0212 codes")
check(min(euc_x0212_to_unicode) == 0xA2AF and max(euc_x0212_to_unicode) == 0xEDE3, "JIS X 0212 range")
check(euc_x0212_to_unicode[0xA2AF] == 0x02D8, "0xA2AF")

unicode_to_euc = {u: e for e, u in euc_to_unicode.items()}
both = 0
for key, u in euc_x0212_to_unicode.items():
    if u in unicode_to_euc:
        both += 1
    else:
        unicode_to_euc[u] = 0x8F0000 | key
check(both == 280, "280 characters in both sets, got %d" % both)
check(len(unicode_to_euc) == 13176, "13,176 characters to EUC-JP")
check(unicode_to_euc[0x4E28] == 0xF9AD and unicode_to_euc[0x02D8] == 0x8FA2AF, "U+4E28 and U+02D8")


# ---- IBM extensions <-> EUC-JP rows 89-92 ------------------------------------
def sjis_codes(first, last):
    code = first
    while code <= last:
        if (code & 0xFF) in SJIS_TRAILS:
            yield code
        code += 1


def euc_codes(first, last):
    code = first
    while code <= last:
        if 0xA1 <= (code & 0xFF) <= 0xFE:
            yield code
        code += 1


IBM_RANGES = [(0xFA40, 0xFA49, 0xFCF1, 0xFCFA), (0xFA4A, 0xFA53, 0xADB5, 0xADBE), (0xFA54, 0xFA54, 0xA2CC, 0xA2CC),
              (0xFA55, 0xFA57, 0xFCFC, 0xFCFE), (0xFA58, 0xFA58, 0xADEA, 0xADEA), (0xFA59, 0xFA59, 0xADE2, 0xADE2),
              (0xFA5A, 0xFA5A, 0xADE4, 0xADE4), (0xFA5B, 0xFA5B, 0xA2E8, 0xA2E8), (0xFA5C, 0xFC4B, 0xF9A1, 0xFCEE)]
sjis_ibm_to_euc = {}
for s_first, s_last, e_first, e_last in IBM_RANGES:
    s, e = list(sjis_codes(s_first, s_last)), list(euc_codes(e_first, e_last))
    check(len(s) == len(e), "IBM range %04X" % s_first)
    sjis_ibm_to_euc.update(zip(s, e))
check(len(sjis_ibm_to_euc) == 388, "388 IBM codes")
for s, e in sjis_ibm_to_euc.items():
    # Each IBM code lands where its character's lowest CP932 code lands.
    check(cp932_to_euc(unicode_to_cp932[cp932_to_unicode[s]]) == e, "IBM %04X" % s)
euc_to_sjis_ibm = {e: s for s, e in sjis_ibm_to_euc.items()}
check(len(euc_to_sjis_ibm) == 388, "IBM inverse")


# ---- output ------------------------------------------------------------------
HEADER = """// Generated by src/charset/tools/gen_code_tables.py from the system iconv's
// CP932 and EUC-JP mappings, shaped by the program's rules (see the script).
// Do not edit; run the script again.
#include "charset/code_table.h"
"""


def emit_table(out, name, mapping, prefix):
    check(all(0 <= k <= 0xFFFF and v != 0 for k, v in mapping.items()), name + " keys")
    leaves, middles, root = {}, {}, {}
    for hi in range(256):
        mids = {}
        for m in range(8):
            base = (hi << 8) | (m << 5)
            values = [mapping.get(base + i, 0) for i in range(32)]
            if any(values):
                leaves[base] = values
                mids[m] = "%sleaf_%04x" % (prefix, base)
        if mids:
            middles[hi] = mids
    out.append("namespace {\n")
    for base, values in leaves.items():
        out.append("constexpr std::uint32_t %sleaf_%04x[32] = {%s};\n" % (prefix, base, ", ".join("0x%X" % v if v else "0" for v in values)))
    for hi, mids in middles.items():
        out.append("constexpr code_table_middle %smiddle_%02x = {{%s}};\n" % (prefix, hi, ", ".join(mids.get(m, "nullptr") for m in range(8))))
    out.append("} // namespace\n\n")
    out.append("constinit const code_table %s = {{\n" % name)
    for row in range(0, 256, 8):
        out.append("    " + ", ".join(("&%smiddle_%02x" % (prefix, hi)) if hi in middles else "nullptr" for hi in range(row, row + 8)) + ",\n")
    out.append("}};\n")


def write_file(folder, file_name, tables):
    out = [HEADER, "\nnamespace babel {\n\n"]
    for i, (name, mapping) in enumerate(tables):
        if i:
            out.append("\n")
        emit_table(out, name, mapping, "" if len(tables) == 1 else name.split("_")[0] + "_")
    out.append("\n} // namespace babel\n")
    with open(os.path.join(folder, file_name), "w") as f:
        f.write("".join(out))


folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
write_file(folder, "cp932_to_unicode_table.cpp", [("cp932_to_unicode_table", cp932_to_unicode)])
write_file(folder, "unicode_to_cp932_table.cpp", [("unicode_to_cp932_table", unicode_to_cp932)])
write_file(folder, "euc_to_unicode_table.cpp", [("euc_to_unicode_table", euc_to_unicode)])
write_file(folder, "euc_x0212_to_unicode_table.cpp", [("euc_x0212_to_unicode_table", euc_x0212_to_unicode)])
write_file(folder, "unicode_to_euc_table.cpp", [("unicode_to_euc_table", unicode_to_euc)])
write_file(folder, "sjis_ibm_tables.cpp", [("sjis_ibm_to_euc_table", sjis_ibm_to_euc), ("euc_to_sjis_ibm_table", euc_to_sjis_ibm)])
print("tables written to", os.path.normpath(folder))
