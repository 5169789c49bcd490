#!/usr/bin/env python3
"""The pause menu's Comfort page of the real game (headless: the same interface without a
picture): every choice made by a scripted finger is
stored in the preference store under its own key when the game resumes, and tap mode then
shoots with two taps of the shot button."""
import json
import os
import sys
import tempfile

from game_run import play, report

EXPECTED = {  # key: stored value after the script's choices
    "leftHanded": 1,
    "shotButtonSize": 2,
    "shotMode": 1,
    "vibration": 0,
    "slopeHint": 1,
    "textScale": 150,
}


def main():
    game, script = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as data:
        dumped = play(game, data, script, 400, extra=["--course", "0", "--headless"])
        if dumped is None:
            return 1
        failures = []
        prefs_path = os.path.join(data, "preferences.json")
        if not os.path.exists(prefs_path):
            return report(["no preferences.json after resuming"])
        with open(prefs_path) as f:
            stored = json.load(f).get("int", {})
        for key, value in EXPECTED.items():
            if stored.get(key) != value:
                failures.append(f"{key} stored as {stored.get(key)!r}, not {value}")
        with tempfile.TemporaryDirectory() as other:
            after_one_tap = play(game, other, script, 295, extra=["--course", "0", "--headless"])
        if after_one_tap is None or after_one_tap.get("strokes") != 0:
            failures.append("the first tap in tap mode only starts the swing")
        if dumped.get("strokes") != 1:
            failures.append(f"two taps in tap mode made {dumped.get('strokes')} strokes, not 1")
        if any(l["level"] == "error" for l in dumped.get("log", [])):
            failures.append("error lines: " + str([l for l in dumped["log"] if l["level"] == "error"]))
        return report(failures)


if __name__ == "__main__":
    sys.exit(main())
