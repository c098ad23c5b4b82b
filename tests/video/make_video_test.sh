#!/usr/bin/env bash
# scripts/make-video end to end, with the real program at a small size and lossless video so
# frames compare exactly. "Other machines" are reached through fake-ssh (beside this file),
# which runs parallel's remote commands here, in a login folder per host name.
# Usage: make_video_test.sh joined|faults SOURCE_DIR PROGRAM
set -uo pipefail

what=${1:?joined or faults}
source_dir=${2:?source folder}
program=${3:?the built program}
driver="$source_dir/scripts/make-video"
fake_ssh="$source_dir/tests/video/fake-ssh"
run_dir=$(cd "$(dirname "$program")" && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/make-video-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
passes=0
failures=0
check() { # message, command...
  local message=$1
  shift
  if "$@"; then
    echo "ok: $message"
    passes=$((passes + 1))
  else
    echo "FAILED: $message"
    failures=$((failures + 1))
  fi
}

# Beats 175 to 193 at 2 frames per second: 14 frames over Space's cut to its last shot at 176
# and on into WaterIsland at 192.
capture=(--size 160x90 --fps 2 --from 175 --to 193)
program_capture=(--headless --size 160x90 --fps 2 --start-beat 175 --end-beat 193)
frames=14

# Per-frame checksums of the decoded picture (and sound with "a").
picture_sums() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#'; }
# Samples of the decoded sound.
samples() { ffmpeg -v error -i "$1" -map 0:a -f framemd5 - | grep -v '^#' | awk -F', *' '{ n += $4 } END { print n }'; }
video_frames() { ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }

run_driver() { # log, driver arguments...
  local log=$1
  shift
  "$driver" "$@" >"$log" 2>&1
}

joined() {
  (cd "$run_dir" && "$program" "${program_capture[@]}" --lossless --capture "$tmp/whole.mkv") >"$tmp/whole.log" 2>&1
  check "one unbroken capture is made" test -s "$tmp/whole.mkv"

  run_driver "$tmp/segments.log" "$tmp/segments.mkv" "${capture[@]}" --lossless --jobs 2 --segment-frames 5 \
    --program "$program"
  check "three segments by two jobs are made and joined: $(tail -n 1 "$tmp/segments.log")" test -s "$tmp/segments.mkv"
  check "the segments were 5, 5 and 4 frames" grep -q "rendering 3 segments (14 frames in all, 5 a segment)" "$tmp/segments.log"
  check "the joined video has every frame" test "$(video_frames "$tmp/segments.mkv")" = "$frames"
  picture_sums "$tmp/whole.mkv" >"$tmp/whole.sums"
  picture_sums "$tmp/segments.mkv" >"$tmp/segments.sums"
  check "the joined frames are the unbroken capture's, picture for picture and time for time" \
    cmp -s "$tmp/whole.sums" "$tmp/segments.sums"
  check "the frames differ from one another (a part and a cut pass)" \
    test "$(cut -d, -f6 "$tmp/whole.sums" | sort -u | wc -l)" -ge 10
  local a b
  a=$(samples "$tmp/whole.mkv")
  b=$(samples "$tmp/segments.mkv")
  check "the sound is as long as the unbroken capture's within one audio frame ($a and $b samples; 7 s is 308700)" \
    awk -v a="$a" -v b="$b" 'BEGIN { d = a - b; exit !(a > 300000 && (d < 0 ? -d : d) <= 1024) }'
  check "the work folder is gone after the join" test ! -e "$tmp/segments.segments"

  # Stopped once the first segment is made, then run again: the segment made stays as it is, a
  # half-written one never counts, and the result is the same file.
  "$driver" "$tmp/resumed.mkv" "${capture[@]}" --lossless --jobs 1 --segment-frames 5 --program "$program" \
    --keep-segments >"$tmp/stopped.log" 2>&1 &
  local driver_pid=$! waited=0
  while [[ ! -f $tmp/resumed.segments/seg-00000.nut ]] && ((waited < 600)); do
    sleep 0.5
    waited=$((waited + 1))
  done
  kill -TERM "$driver_pid"
  wait "$driver_pid"
  local status=$?
  check "the stopped run exits with 1 and says so: $(tail -n 1 "$tmp/stopped.log")" \
    test "$status" = 1 -a -n "$(grep 'interrupted: 1 of 3 segments are finished and kept' "$tmp/stopped.log")"
  check "nothing half-written is left" test -z "$(ls "$tmp/resumed.segments" | grep partial)"
  # What a crash would leave: a segment cut short under its final name, and one being written.
  head -c 2000 "$tmp/resumed.segments/seg-00000.nut" >"$tmp/resumed.segments/seg-00001.nut"
  cp "$tmp/resumed.segments/seg-00000.nut" "$tmp/resumed.segments/seg-00002.partial-1.nut"
  local before
  before=$(stat -c '%i %Y' "$tmp/resumed.segments/seg-00000.nut")
  run_driver "$tmp/resumed.log" "$tmp/resumed.mkv" "${capture[@]}" --lossless --jobs 2 --segment-frames 5 \
    --program "$program" --keep-segments
  check "the second run renders only the two missing segments" grep -q "1 of 3 segments kept from an earlier run; rendering 2" "$tmp/resumed.log"
  check "and only those ran" test "$(tail -n +2 "$tmp/resumed.segments/jobs.log" | wc -l)" = 2
  check "the kept segment was not touched" test "$(stat -c '%i %Y' "$tmp/resumed.segments/seg-00000.nut")" = "$before"
  check "the resumed video is the same file as the unbroken run's" cmp -s "$tmp/segments.mkv" "$tmp/resumed.mkv"
}

# Other machines: a login folder per host name holding the program in a folder whose name a shell
# would take for commands.
remote_folder="prog \$(touch pwned-remote); 'q'"
make_hosts() {
  export FAKE_SSH_HOMES="$tmp/hosts"
  local h
  for h in good other-build other-data failing short; do mkdir -p "$FAKE_SSH_HOMES/$h/$remote_folder"; done
  ln -s "$program" "$FAKE_SSH_HOMES/good/$remote_folder/tessarine"
  ln -s "$run_dir/data" "$FAKE_SSH_HOMES/good/$remote_folder/data"
  # The same program over data with one picture changed.
  cp "$program" "$FAKE_SSH_HOMES/other-data/$remote_folder/tessarine"
  cp -as "$(readlink -f "$run_dir/data")" "$FAKE_SSH_HOMES/other-data/$remote_folder/data"
  rm "$FAKE_SSH_HOMES/other-data/$remote_folder/data/textures/white.png"
  cp "$run_dir/data/textures/black.png" "$FAKE_SSH_HOMES/other-data/$remote_folder/data/textures/white.png"
  # Another build: the same answers but for the build id.
  cat >"$FAKE_SSH_HOMES/other-build/$remote_folder/tessarine" <<EOF
#!/bin/sh
cd '$run_dir' && ./tessarine "\$@" | sed 's/(build [^)]*)/(build 0123456789ab)/'
EOF
  # A machine whose encoder fails, and one that makes a frame fewer than asked.
  mkdir -p "$FAKE_SSH_HOMES/failing/bin"
  printf '#!/bin/sh\necho "ffmpeg: libx264 not available on this machine" >&2\nexit 1\n' >"$FAKE_SSH_HOMES/failing/bin/ffmpeg"
  cat >"$FAKE_SSH_HOMES/failing/$remote_folder/tessarine" <<EOF
#!/bin/sh
cd '$run_dir' && PATH='$FAKE_SSH_HOMES/failing/bin':\$PATH exec ./tessarine "\$@"
EOF
  cat >"$FAKE_SSH_HOMES/short/$remote_folder/tessarine" <<EOF
#!/bin/bash
args=("\$@")
for i in "\${!args[@]}"; do
  if [[ \${args[i]} == --segment ]]; then
    range=\${args[i + 1]}
    args[i + 1]=\${range%:*}:\$(( \${range#*:} - 1 ))
  fi
done
cd '$run_dir' && exec ./tessarine "\${args[@]}"
EOF
  chmod +x "$FAKE_SSH_HOMES"/*/"$remote_folder"/tessarine "$FAKE_SSH_HOMES/failing/bin/ffmpeg"
}

faults() {
  make_hosts
  local weird="$tmp/a folder; with \$(touch pwned-folder) & 'quotes'"
  mkdir -p "$weird" "$tmp/read-only" "$tmp/no-tools"
  chmod a-w "$tmp/read-only"
  # A PATH with the tools the driver needs but one.
  for tool in ffmpeg ffprobe parallel bash awk sed grep dirname basename cat mkdir rm mv ls tail head wc cut sort diff mktemp nproc date sleep; do
    p=$(command -v "$tool") && ln -sf "$p" "$tmp/no-tools/$tool"
  done
  mkdir -p "$tmp/no-ffmpeg" "$tmp/no-parallel"
  cp -P "$tmp/no-tools"/* "$tmp/no-ffmpeg/" && rm "$tmp/no-ffmpeg/ffmpeg"
  cp -P "$tmp/no-tools"/* "$tmp/no-parallel/" && rm "$tmp/no-parallel/parallel"
  printf 'good\n# a comment\n' >"$tmp/hosts-good"
  printf 'good\nunreachable-7\n' >"$tmp/hosts-unreachable"
  printf 'good\n2/other-build\n' >"$tmp/hosts-other-build"
  printf 'other-data\n' >"$tmp/hosts-other-data"
  printf '1/failing\n' >"$tmp/hosts-failing"
  printf '1/short\n' >"$tmp/hosts-short"
  printf 'good;touch pwned-host\n' >"$tmp/hosts-command"
  printf 'good host\n' >"$tmp/hosts-space"

  # Beats 190 to 193 at 4 frames per second: 5 frames, in segments of 2.
  local tiny=(--size 160x90 --fps 4 --from 190 --to 193 --segment-frames 2 --program "$program")
  local remote=(--ssh "$fake_ssh" --remote-program "$remote_folder/tessarine")
  # The fault cases, one a call: what the driver must say and its exit status.
  run_case() { # name, status, expected line, PATH (empty: as is), arguments...
    local name=$1 want_status=$2 want_line=$3 path=$4
    shift 4
    local log="$tmp/case.log" status
    rm -rf "$log" "$tmp/v.segments"
    if [[ -n $path ]]; then
      PATH=$path "$tmp/no-tools/bash" "$driver" "$@" >"$log" 2>&1
    else
      "$driver" "$@" >"$log" 2>&1
    fi
    status=$?
    if [[ $status == "$want_status" ]] && grep -qF -- "$want_line" "$log"; then
      echo "ok: $name"
      passes=$((passes + 1))
    else
      echo "FAILED: $name: exit status $status (expected $want_status), said:"
      sed 's/^/    /' "$log"
      echo "    expected a line with: $want_line"
      failures=$((failures + 1))
    fi
  }
  local out="$weird/out \$(touch pwned-name) 'q' ;\`touch pwned-tick\`.mp4"
  run_case "output and folder with spaces and shell characters, made here and on a host" 0 \
    "wrote $out: 5 frames, 1.25 s" "" "$out" "${tiny[@]}" --jobs 1 --hosts "$tmp/hosts-good" "${remote[@]}"
  check "no command hidden in a name ran" test -z "$(find "$tmp" "$run_dir" -maxdepth 3 -name 'pwned*' | head -n 1)"
  check "the video has its 5 frames" test "$(video_frames "$out")" = 5
  check "its picture's time stamps run on one frame apart across the joins" \
    test "$(ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$out" | sort -n | tr '\n' ' ')" = \
    "0.000000 0.250000 0.500000 0.750000 1.000000 "
  check "each of its three segments of H.264 starts on a key frame (frames 0, 2 and 4)" \
    test "$(ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 "$out" | awk 'NR % 2 == 1' | cut -c1 | tr -d '\n')" = "KKK"
  run_case "an unreachable host" 1 "host unreachable-7 is unreachable: ssh: connect to host unreachable-7 port 22: No route to host" "" \
    "$tmp/v.mp4" "${tiny[@]}" --hosts "$tmp/hosts-unreachable" "${remote[@]}"
  run_case "a host with another build" 1 "host other-build has another build: tessarine" "" \
    "$tmp/v.mp4" "${tiny[@]}" --hosts "$tmp/hosts-other-build" "${remote[@]}"
  run_case "a host with other data" 1 "host other-data has other data (checksum" "" \
    "$tmp/v.mp4" "${tiny[@]}" --hosts "$tmp/hosts-other-data" "${remote[@]}"
  run_case "a segment that fails on a host" 1 "failed on host failing: ffmpeg: libx264 not available on this machine" "" \
    "$tmp/failing.mp4" "${tiny[@]}" --jobs 1 --hosts "$tmp/hosts-failing" "${remote[@]}"
  check "the segments made here before it are kept" test -n "$(ls "$tmp/failing.segments" | grep '^seg-[0-9]*\.nut$')"
  run_case "a segment with a frame too few" 1 "segment 1 (frames 0-1) from host short holds 1 frames, not 2" "" \
    "$tmp/v.mp4" "${tiny[@]}" --jobs 0 --hosts "$tmp/hosts-short" "${remote[@]}"
  run_case "a host login that would run a command" 1 "line 1: \"good;touch pwned-host\" is not a login" "" \
    "$tmp/v.mp4" "${tiny[@]}" --hosts "$tmp/hosts-command" "${remote[@]}"
  run_case "a host name with a space" 1 "line 1: \"good host\" is not a login" "" \
    "$tmp/v.mp4" "${tiny[@]}" --hosts "$tmp/hosts-space" "${remote[@]}"
  check "no command hidden in a host name ran" test -z "$(find "$tmp" "$run_dir" -maxdepth 3 -name 'pwned*' | head -n 1)"
  run_case "a missing output folder, before anything is rendered" 1 "cannot write $tmp/missing/v.mp4: the folder $tmp/missing does not exist" "" \
    "$tmp/missing/v.mp4" "${tiny[@]}"
  if [[ $(id -u) != 0 ]]; then
    run_case "a folder that cannot be written" 1 "the folder $tmp/read-only is not writable" "" "$tmp/read-only/v.mp4" "${tiny[@]}"
  fi
  mkdir -p "$tmp/folder.mp4"
  run_case "an output that is a folder" 1 "cannot write $tmp/folder.mp4: it is a folder" "" "$tmp/folder.mp4" "${tiny[@]}"
  run_case "no ffmpeg" 1 "ffmpeg is missing: install the Debian package ffmpeg" "$tmp/no-ffmpeg" "$tmp/v.mp4" "${tiny[@]}"
  run_case "no parallel" 1 "parallel is missing: install the Debian package parallel" "$tmp/no-parallel" "$tmp/v.mp4" "${tiny[@]}"
  run_case "a program that is not there" 1 "the program $tmp/nothing is missing" "" "$tmp/v.mp4" "${tiny[@]}" --program "$tmp/nothing"
  run_case "options the program refuses" 1 "the program cannot report its build and data: tessarine: --samples takes 1, 2, 4 or 8" "" \
    "$tmp/v.mp4" "${tiny[@]}" -- --samples 3
  run_case "lossless into MP4" 2 "--lossless writes FFV1, which needs a Matroska file" "" "$tmp/v.mp4" "${tiny[@]}" --lossless
  check "no video nor work folder was left behind by a run that failed before rendering" \
    test -z "$(find "$tmp" -maxdepth 1 -name 'v.*' -o -maxdepth 1 -name '.v.*' | head -n 1)"
}

case $what in
  joined) joined ;;
  faults) faults ;;
  *) echo "unknown test $what" >&2; exit 2 ;;
esac
echo "$passes passed, $failures failed"
exit $((failures > 0))
