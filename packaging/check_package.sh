#!/usr/bin/env bash
# Makes the Windows package with cpack and checks it as a Windows user meets
# it: exactly the files of the layout below, programs stripped, the note in
# code page 936, and, unpacked, the compiler builds a program that runs and
# the generator opens its window, all under Wine in the test bench. Last, in a
# second bench whose drive D: is the unpacked copy, the generator builds the
# sample games with its first-start settings through its real window, driven
# by the try-out driver.
#
#   check_package.sh BUILD_DIR BENCH BENCH_DIR ZIP TRYOUT_EXE PACKAGE_BENCH_DIR
set -euo pipefail
build=${1:?build dir}; bench=${2:?bench.sh}; bench_dir=${3:?bench dir}; zip=${4:?package}
tryout=${5:?tryout.exe}; package_bench=${6:?bench dir with the package as drive D:}
fail() { echo "package check: $*" >&2; exit 1; }

cd "$build"
LC_ALL=C.UTF-8 cpack -G ZIP >cpack.log 2>&1 || { cat cpack.log >&2; fail "cpack failed"; }
[ -f "$zip" ] || fail "no $zip"

unpacked="$build/package-check"
rm -rf "$unpacked"
python3 - "$zip" "$unpacked" <<'PY' || fail "contents differ from the layout"
import sys, zipfile
expected = {
    "TivoldaGenerator.exe", "说明.txt",
    "Pelidrome/Compiler/Compilers/PBCompiler.exe", "Pelidrome/Compiler/Compilers/PBRuntime.exe",
    "Pelidrome/Res/Click.wav", "Pelidrome/Res/Loading.swf", "Pelidrome/Res/Logo.ICO", "Pelidrome/Res/Logo.jpg",
    "Pelidrome/Games/bounce.swf", "Pelidrome/Games/bounce.htm", "Pelidrome/Games/stars.swf",
    "Pelidrome/Games/stars.htm", "Pelidrome/Games/racer.swf", "Pelidrome/Games/racer.htm",
}
with zipfile.ZipFile(sys.argv[1]) as z:
    files = {i.filename for i in z.infolist() if not i.is_dir()}
    for i in z.infolist():
        if any(ord(c) > 127 for c in i.filename) and not i.flag_bits & 0x800:
            sys.exit("%s: name not marked UTF-8" % i.filename)
    z.extractall(sys.argv[2])
missing, extra = expected - files, files - expected
for name in sorted(missing):
    print("missing:", name, file=sys.stderr)
for name in sorted(extra):
    print("not expected:", name, file=sys.stderr)
sys.exit(1 if missing or extra else 0)
PY

for program in TivoldaGenerator.exe Pelidrome/Compiler/Compilers/PBCompiler.exe \
               Pelidrome/Compiler/Compilers/PBRuntime.exe; do
  if i686-w64-mingw32-objdump -h "$unpacked/$program" | grep -q '\.debug'; then fail "$program is not stripped"; fi
  echo "$program: $(stat -c %s "$unpacked/$program") bytes"
done
[ "$(stat -c %s "$unpacked/TivoldaGenerator.exe")" -lt $((2 * 1024 * 1024)) ] || fail "the generator is 2 MB or more"

python3 - "$unpacked/说明.txt" <<'PY' || fail "说明.txt"
import sys
data = open(sys.argv[1], "rb").read()
text = data.decode("cp936")
assert not data.startswith(b"\xef\xbb\xbf"), "byte-order mark"
assert b"\n" not in data.replace(b"\r\n", b""), "lines not CR LF"
for needed in ("Tivolda生成器", "PureBasic 6.10", "Flash 控件", "D:\\"):
    assert needed in text, needed
PY

# The compiler, from the unpacked copy: its header, and a program it builds
# with the runtime beside it, which runs and ends with its exit code.
compilers="$unpacked/Pelidrome/Compiler/Compilers"
header=$("$bench" run "$bench_dir" "$compilers/PBCompiler.exe" 2>/dev/null || true)
grep -q 'PBCompiler' <<<"$header" || fail "the compiler printed no header: $header"
work="$build/package-check-work"
rm -rf "$work"; mkdir -p "$work"
printf 'End 7\r\n' > "$work/seven.pb"
(cd "$work" && "$bench" run "$bench_dir" "$compilers/PBCompiler.exe" seven.pb /EXE seven.exe > seven.log 2>&1) ||
  { cat "$work/seven.log" >&2; fail "the unpacked compiler did not build a program"; }
set +e
"$bench" run "$bench_dir" "$work/seven.exe" >/dev/null 2>&1
code=$?
set -e
[ "$code" = 7 ] || fail "the program built by the unpacked compiler ended with $code, not 7"

# The generator, from the unpacked copy: its main window appears; closing it
# ends the program.
display=$(sed -n 's/^DISPLAY=//p' "$bench_dir/env")
"$bench" run "$bench_dir" "$unpacked/TivoldaGenerator.exe" >/dev/null 2>&1 &
generator=$!
seen=0
for _ in $(seq 1 100); do
  if xwininfo -display "$display" -root -tree 2>/dev/null | grep -q 'Tivolda生成器'; then seen=1; break; fi
  sleep 0.2
done
"$bench" run "$bench_dir" taskkill /IM TivoldaGenerator.exe >/dev/null 2>&1 || true
for _ in $(seq 1 50); do kill -0 "$generator" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$generator" 2>/dev/null; then
  "$bench" run "$bench_dir" taskkill /F /IM TivoldaGenerator.exe >/dev/null 2>&1 || true
  wait "$generator" 2>/dev/null || true
  fail "the unpacked generator did not end when asked to close"
fi
[ "$seen" = 1 ] || fail "the unpacked generator's window did not appear"
rm -rf "$work"

# The first build from the unpacked copy, with nothing set up: the bench's D:
# is the unpacked tree, where the first-start settings point, and the
# programs land in the first-start output folder C:\Release.
trap '"$bench" stop "$package_bench"' EXIT
"$bench" start "$package_bench" "$unpacked" >/dev/null ||
  fail "the bench with the unpacked package as drive D: did not start"
release="$package_bench/prefix/drive_c/Release"
rm -rf "$release"
shots="$build/package-check-shots"
rm -rf "$shots"; mkdir -p "$shots"
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }
if ! "$bench" run "$package_bench" "$(windows_path "$tryout")" 'D:\TivoldaGenerator.exe' 'D:\Pelidrome\Games' \
    "$(windows_path "$shots")" --build-only > "$build/package-check-tryout.log" 2>/dev/null; then
  cat "$build/package-check-tryout.log" >&2
  fail "the unpacked generator did not build the sample games with its first-start settings"
fi
for game in "$unpacked"/Pelidrome/Games/*.swf; do
  program="$release/$(basename "$game" .swf).exe"
  [ -s "$program" ] || fail "no program $program after the batch"
  echo "built from the package: C:\\Release\\$(basename "$program") ($(stat -c %s "$program") bytes)"
done
"$bench" stop "$package_bench"
trap - EXIT
echo "package check passed: $zip"
