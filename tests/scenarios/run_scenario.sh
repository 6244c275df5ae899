#!/usr/bin/env bash
# Runs one scenario script through the game binary on a fresh save store. A file beside the
# script named NAME.store.json becomes the store "toviraData" before the game starts.
# usage: run_scenario.sh BINARY APP_DIR SCRIPT WORK_DIR
set -euo pipefail
bin="$1" app="$2" script="$3" work="$4"
rm -rf "$work"
mkdir -p "$work/save" "$work/shots"
store="${script%.script}.store.json"
if [ -f "$store" ]; then cp "$store" "$work/save/toviraData.json"; fi
cd "$work"
exec "$bin" --script "$script" --seed 7 --save-dir "$work/save" --app-dir "$app"
