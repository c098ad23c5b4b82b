#!/usr/bin/env bash
# Fails naming every program given that loads a platform library of the show (SDL, GL, GLEW,
# EGL, GTK/GDK), directly or through another library, and every --linked=PROGRAM:LIBRARY the
# build found in a program's link closure: the data tools and the fuzz targets only read and
# write files, so they must run on a machine without a display stack.
# Usage: no_platform_libraries.sh [--linked=PROGRAM:LIBRARY]... PROGRAM...
set -uo pipefail
status=0
count=0
for argument in "$@"; do
  if [[ $argument == --linked=* ]]; then
    link=${argument#--linked=}
    echo "${link%%:*} is linked with ${link#*:}" >&2
    status=1
    continue
  fi
  program=$argument
  count=$((count + 1))
  if ! listing=$(ldd "$program" 2>&1); then
    echo "$program: ldd cannot list its libraries: $listing" >&2
    status=1
    continue
  fi
  platform=$(awk '{print $1}' <<<"$listing" | grep -E '^(libSDL2|libGL|libEGL|libOpenGL|libgtk|libgdk)' | sort -u |
    paste -sd ' ')
  if [[ -n $platform ]]; then
    echo "$(basename "$program") loads $platform" >&2
    status=1
  fi
done
if ((count == 0)); then
  echo "no_platform_libraries: no programs to check" >&2
  exit 2
fi
((status == 0)) && echo "$count programs checked: none is linked with or loads SDL, GL, GLEW, EGL or GTK"
exit $status
