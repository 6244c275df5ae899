#!/usr/bin/env bash
# Regenerates the six movies (assets/app/*.webm) from the storyboards in assets/src/movie, then
# checks them. Needs: python3-cairo, python3-numpy, ffmpeg (libvpx, libvorbis).
# Same sources, same files: drawing and music are seeded, the font is the game's own file, and
# ffmpeg runs single-threaded with bit-exact flags.
#   tools/movie/build.sh            all six, in parallel
#   tools/movie/build.sh intro      only assets/src/movie/intro.story
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="${BORQ_MEDIA_WORK:-$root/build-media}/movie"
mkdir -p "$work"
if [ $# -gt 0 ]; then stories=("$@"); else
  stories=(); for f in "$root"/assets/src/movie/*.story; do stories+=("$(basename "$f" .story)"); done
fi
pids=()
for s in "${stories[@]}"; do
  /usr/bin/python3 "$root/tools/movie/make_movie.py" "$root" "$root/assets/src/movie/$s.story" "$work/$s" \
    >"$work/$s.log" 2>&1 &
  pids+=("$!")
done
fail=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then echo "movie ${stories[$i]} failed:"; cat "$work/${stories[$i]}.log"; fail=1; fi
done
[ "$fail" -eq 0 ] || exit 1
/usr/bin/python3 "$root/tools/movie/check_movies.py" "$root"
