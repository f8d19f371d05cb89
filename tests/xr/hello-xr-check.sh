#!/bin/bash
# Runs Khronos' hello_xr (OpenGL, under a private Xvfb) against the test runtime until the script asks it to exit.
# Usage: hello-xr-check.sh HELLO_XR MANIFEST WORKDIR VIDMODE_SHIM [API_LAYER]
set -u
hello=$1 manifest=$2 dir=$3 shim=$4 layer=${5:-}
rm -rf "$dir" && mkdir -p "$dir" || exit 1
cat > "$dir/script.json" <<JSON
{"record": "$dir/record.jsonl", "realtime": false, "keys": [
  {"t": 0.5, "inputs": {"/user/hand/left/input/squeeze/value": 1.0}},
  {"t": 1.0, "inputs": {"/user/hand/left/input/squeeze/value": 0.0}},
  {"t": 2.0, "event": "exit"}]}
JSON
# hello_xr quits on the first byte (or EOF) on its standard input: give it a pipe that stays open and silent.
mkfifo "$dir/stdin" || exit 1
exec 3<>"$dir/stdin"
env XR_RUNTIME_JSON="$manifest" VRRUNNER_TEST_XR_SCRIPT="$dir/script.json" ${layer:+XR_ENABLE_API_LAYERS=$layer} \
  timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env LD_PRELOAD="$shim" "$hello" -g OpenGL <&3 >"$dir/out.log" 2>&1
rc=$?
exec 3>&-
cat "$dir/out.log"
fail=0
if [ "$rc" -ne 0 ]; then echo "FAIL: hello_xr exited with $rc"; fail=1; fi
if grep -q '\[Error' "$dir/out.log"; then echo "FAIL: hello_xr printed errors"; fail=1; fi
# The core validation layer writes each finding as text naming its VUID.
if [ -n "$layer" ] && grep -q 'VUID-' "$dir/out.log"; then echo "FAIL: the validation layer reported misuse"; fail=1; fi
# Frame lines with a projection layer, and how many of them do not carry exactly two views.
read -r frames stereo < <(awk '/^\{"type":"frame"/ && /"type":"projection"/ { n++; v = gsub(/"width":/, ""); if (v != 2) bad++ }
  END { print n + 0, bad + 0 }' "$dir/record.jsonl" 2>/dev/null || echo "0 0")
echo "frames with a projection layer: $frames; of them not stereo: $stereo"
if [ "$frames" -lt 10 ]; then echo "FAIL: too few frames submitted"; fail=1; fi
if [ "$stereo" -ne 0 ]; then echo "FAIL: a projection layer without exactly two views"; fail=1; fi
if ! grep -q '"type":"haptic","hand":"left"' "$dir/record.jsonl"; then echo "FAIL: no haptic pulse for the grab"; fail=1; fi
for s in READY SYNCHRONIZED VISIBLE FOCUSED STOPPING IDLE EXITING; do
  grep -q "\"state\":\"$s\"" "$dir/record.jsonl" || { echo "FAIL: never reached $s"; fail=1; }
done
[ "$fail" -eq 0 ] && echo "hello_xr ran cleanly against the test runtime"
exit "$fail"
