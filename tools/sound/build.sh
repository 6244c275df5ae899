#!/usr/bin/env bash
# Regenerates the game's ten sounds (assets/app/sounds) from assets/src/sound, then checks them.
# Needs: python3-numpy, ffmpeg (libmp3lame); gcc + libsdl2-mixer-dev for the mixer check.
# Same sources, same files: every random number is seeded and ffmpeg writes no version tags.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="${BORQ_MEDIA_WORK:-$root/build-media}/sound"
mkdir -p "$work"
# The meter and the level rules first: the figures below are only worth what they are.
/usr/bin/python3 -m unittest discover -q -s "$root/tools/sound" -p "test_*.py"
/usr/bin/python3 "$root/tools/sound/make_sounds.py" "$root" "$work" "$@"
lengths=()
if command -v gcc >/dev/null && pkg-config --exists SDL2_mixer; then
  # What the game's mixer decodes: every sound, loops above all, must come out at its exact length here too.
  gcc "$root/tools/sound/sdl_lengths.c" -o "$work/sdl_lengths" $(pkg-config --cflags --libs SDL2_mixer sdl2)
  lengths=("$work/sdl_lengths")
fi
/usr/bin/python3 "$root/tools/sound/check_sounds.py" "$root" "$work" "${lengths[@]}"
