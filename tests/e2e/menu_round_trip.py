#!/usr/bin/env python3
"""From the title screen through a course and back, with scripted input in a real window:
confirm the data notice, start a new game, take a shot, pause, quit to the menu. The menu
must then offer to continue the course that has a saved game."""
import os
import sys
import tempfile

from game_run import SKIPPED, has_display, play, report


def main():
    game, script = sys.argv[1:3]
    if not has_display():
        return SKIPPED
    with tempfile.TemporaryDirectory() as data:
        dumped = play(game, data, script, 700)
        if dumped is None:
            return 1
        failures = []
        if dumped.get("scenes") != ["TicketMainMenu"]:
            failures.append(f"back in the menu (scenes {dumped.get('scenes')})")
        if dumped.get("selectedLevel") != 0:
            failures.append("the park selected")
        if dumped.get("continueEnabled") is not True:
            failures.append("continue offered for the saved park game")
        if not os.path.exists(os.path.join(data, "park.dat")):
            failures.append("park.dat kept")
        if any(l["level"] == "error" for l in dumped.get("log", [])):
            failures.append("no error lines")
        return report(failures)


if __name__ == "__main__":
    sys.exit(main())
