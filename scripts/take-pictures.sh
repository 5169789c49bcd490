#!/usr/bin/env bash
# Takes the README's pictures of the game again, from a built tree, into a folder:
#
#   scripts/take-pictures.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, docs)
#
# Each picture is one run of the real game under Xvfb with scripted input (--script), at
# High quality and --fixed-dt 0.02, in a data folder of its own: the hints already closed,
# the data notice already read, a saved game or records where the picture needs them (a
# saved game comes from the trackbot, which leaves one pointing at the next track). The
# menu pictures the menu's picture tests draw (menu-park.png and the like) and pause-menu.png
# are copied from BUILD_DIR's test output when it is there (run ctest first). The contact
# sheets are drawn with track-preview. Look at every picture before committing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(mkdir -p "${2:-$root/docs}" && cd "${2:-$root/docs}" && pwd)
game=$build/minigolf
bot=$build/minigolf-trackbot
preview=$build/tools/track_preview/track-preview
for tool in "$game" "$bot" "$preview"; do
  [ -x "$tool" ] || { echo "take-pictures: $tool is missing (build first)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# prefs FILE [JSON]: High quality, every hint closed and the data notice read, plus JSON's ints
# (a null leaves that key out).
prefs() {
  python3 - "$1" "${2:-}" <<'PY'
import json, sys
ints = {"quality": 2, "viewedDialog": 1}
for hint in ("TurnCamera", "ShotButton", "DoubleTapZoom", "Overview", "Scoreboard"):
    ints["TutorialMessage_" + hint] = 1
for key, value in json.loads(sys.argv[2] or "{}").items():
    if value is None:
        ints.pop(key, None)  # null: the key left out
    else:
        ints[key] = value
open(sys.argv[1], "w").write(json.dumps({"format": 1, "int": ints, "float": {}, "string": {}}))
PY
}

# shot NAME SCREEN SECONDS 'STEPS' [options]: one run of the game; options are the game's own
# flags and, first, any of prefs=JSON, save=FILE:NAME, course=N, setup=FUNCTION.
shot() {
  local name=$1 screen=$2 seconds=$3 steps=$4
  shift 4
  local data; data=$(mktemp -d "$work/run.XXXX")
  local extra="" course=0
  while [ $# -gt 0 ]; do
    case $1 in
      prefs=*) extra=${1#prefs=} ;;
      save=*) local s=${1#save=}; cp "${s%%:*}" "$data/${s##*:}" ;;
      course=*) course=${1#course=} ;;
      setup=*) "${1#setup=}" "$data" ;;
      *) break ;;
    esac
    shift
  done
  prefs "$data/preferences.json" "$extra"
  echo "$steps" > "$data/script.json"
  local where=(--course "$course")
  [ "$course" = menu ] && where=()
  xvfb-run -a -s "-screen 0 ${screen}x24" "$game" "${where[@]}" --fullscreen --fixed-dt 0.02 --seconds "$seconds" \
    --data-dir "$data" --script "$data/script.json" --screenshot "$out/$name.png" "$@" >/dev/null 2>&1 ||
    { echo "take-pictures: $name failed" >&2; return 1; }
  echo "$name"
}

# hold AT SECONDS: the shot button held for SECONDS from AT, as script steps.
hold() { echo "{\"at\": $1, \"action\": \"press\", \"target\": \"HitButton\"}, {\"at\": $(python3 -c "print($1 + $2)"), \"action\": \"release\", \"target\": \"HitButton\"}"; }
click() { echo "{\"at\": $1, \"action\": \"click\", \"target\": \"$2\"}"; }
key() { echo "{\"at\": $1, \"action\": \"key-down\", \"key\": \"$2\"}, {\"at\": $(python3 -c "print($1 + 0.05)"), \"action\": \"key-up\", \"key\": \"$2\"}"; }

# saved COURSE TRACK: a saved game on track TRACK (counting from 1) + 1, left by the trackbot.
saved() {
  local dir="$work/saved-$1-$2"
  mkdir -p "$dir"
  "$bot" --course "$1" --track "$2" --data-dir "$dir" >/dev/null 2>&1
  echo "$dir"
}

garden() {
  mkdir -p "$1/courses"
  cat > "$1/courses/My Garden.json" <<'JSON'
{"name": "My Garden", "theme": "park", "tracks": [
 {"name": "Round the Shed", "par": 3,
  "tiles": ["########", "#H.....#", "#......#", "#####..#", "    #..#", "    #..#", "    #S.#", "    ####"],
  "curves": [{"at": [5, 3], "quadrant": "northeast", "outer": 2, "inner": 0}],
  "props": [{"kind": "shed", "at": [2.5, 4.5]}, {"kind": "tree", "at": [1.2, 6.0]}, {"kind": "flowers", "at": [3.5, 6.5]}]}]}
JSON
}
broken() {
  garden "$1"
  echo '{"name": "Oops", "theme": "park", "tracks": [{"par": 2, "tiles": ["###", "#S#", "###"]}]}' > "$1/courses/broken.json"
}
records=""
record() { cp "$records" "$1/records.dat"; }

sbend=$(saved 0 7)/park.dat            # S-Bend, the park's eighth track
switchback=$(saved 1 13)/rooftops.dat  # Switchback, the rooftops' fourteenth
fixture=$root/tests/data/nrbf/gs_start_track5.dat  # five tracks played, with their marks
round="$work/round"; mkdir -p "$round"
"$bot" --course 0 --data-dir "$round" >/dev/null 2>&1
records=$round/records.dat
echo '{"christmas": true}' > "$work/christmas.json"
large='{"textScale": 150}'

# [SECTION] in a course
shot course-rolling 1280x720 3.0 "[$(hold 1.5 0.7)]"
shot course-hole-in-one 1280x720 6.0 "[$(hold 1.5 0.7)]"
shot course-result 1280x720 11.2 "[$(hold 1.5 0.5), $(hold 8 0.6)]"
shot course-hole-ring 1280x720 9.0 "[$(hold 1.5 0.63)]"
shot course-scoreboard 1280x720 4.5 '[{"at": 3.0, "action": "press", "target": "Info"}]' save="$fixture:park.dat"
shot course-overview 1280x720 5.5 "[$(click 3.0 OverviewButton)]" save="$sbend:park.dat"
shot course-rooftops-overview 1280x720 5.0 "[$(click 3.0 OverviewButton)]" course=1 save="$switchback:rooftops.dat"
shot course-park-clouds 1280x720 4.0 \
  '[{"at": 2.0, "action": "press", "target": "RotateLeftButton"}, {"at": 2.9, "action": "release", "target": "RotateLeftButton"}]'
shot course-christmas-park 1280x720 3.0 '[]' --remote-config "$work/christmas.json"
shot course-christmas-rooftops 1280x720 3.0 '[]' course=1 --remote-config "$work/christmas.json"
shot course-left-handed-large-button 1280x720 3.0 '[]' prefs='{"leftHanded": 1, "shotButtonSize": 2}'
shot course-text-150-landscape 2340x1080 3.0 '[]' prefs="$large"
shot course-text-150-portrait 1080x2340 3.0 '[]' prefs="$large"
shot scoreboard-text-150-portrait 1080x2340 4.5 '[{"at": 3.0, "action": "press", "target": "Info"}]' \
  prefs="$large" save="$fixture:park.dat"
shot overview-text-150-portrait 1080x2340 5.0 "[$(click 3.0 OverviewButton)]" prefs="$large" save="$sbend:park.dat"
shot pause-text-150-landscape 2340x1080 3.2 "[$(key 2.5 Escape)]" prefs="$large"
comfort="$(key 2.5 Escape), $(click 3.0 PauseCanvas/Main/Panel/Comfort)"
shot pause-comfort 1280x720 3.6 "[$comfort]"
shot pause-comfort-text-150-portrait 1080x2340 3.6 "[$comfort]" prefs="$large"
for screen in 1280x720 1080x2340 2340x1080 2048x1536; do
  shot "screen-$screen-pause" "$screen" 3.5 "[$(key 2.5 Escape)]"
done
# The first hint: every hint still to be seen.
shot tutorial-hints 1280x720 3.0 '[]' prefs='{"TutorialMessage_TurnCamera": null, "TutorialMessage_ShotButton": null,
  "TutorialMessage_DoubleTapZoom": null, "TutorialMessage_Overview": null, "TutorialMessage_Scoreboard": null}'

# [SECTION] in the menu
shot menu-extra-course 1280x720 3.0 "[$(click 1.0 NextButton), $(click 1.6 NextButton)]" course=menu setup=garden
shot menu-broken-course-portrait 1080x2340 4.0 "[$(click 1.0 NextButton), $(click 1.6 NextButton), $(click 2.2 NextButton)]" \
  course=menu setup=broken
shot menu-gamepad-focus 1280x720 3.0 "[$(key 1.5 GamepadDPadDown)]" course=menu
shot menu-record 1280x720 3.0 '[]' course=menu setup=record
shot menu-text-150-landscape 2340x1080 3.0 '[]' course=menu prefs="$large"
shot menu-text-150-portrait 1080x2340 3.0 '[]' course=menu prefs="$large"
shot menu-text-150-tablet 2048x1536 3.0 '[]' course=menu prefs="$large"
for screen in 1280x720 1080x2340 2340x1080 2048x1536; do
  shot "screen-$screen-menu" "$screen" 3.0 '[]' course=menu
done
for picture in "$build"/tests/game/menu/menu-*.png "$build"/tests/game/ui/pause-menu.png; do
  if [ -f "$picture" ]; then
    cp "$picture" "$out/"
    basename "$picture" .png
  fi
done

# [SECTION] contact sheets
sheet() { xvfb-run -a -s "-screen 0 1280x720x24" "$preview" --sheet "$root/content/courses/$1.json" "$out/$2.png" "${@:3}" && echo "$2"; }
sheet park tracks-park
sheet park tracks-park-top --pitch 90
sheet park tracks-park-start --pitch 20
sheet rooftops tracks-rooftops --pitch 60
sheet rooftops tracks-rooftops-top --pitch 89
sheet rooftops tracks-rooftops-start
