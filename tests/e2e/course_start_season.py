"""A run started straight in a course (--course N, no main menu on the way) dresses its
tracks for the season the remote settings name: from the source the command line gives,
and from the cached copy of the last answer when there is no source."""
import json
import os
import subprocess
import sys
import tempfile

from game_run import report, seconds


def shown(game, data, course, source=None):
    """The number of seasonal decorations showing after two seconds of the course, or None."""
    state = os.path.join(data, "state.json")
    extra = ["--remote-config", source] if source else []
    run = subprocess.run([game, "--headless", "--course", str(course), "--fixed-dt", "0.02", "--frames", "100",
                          "--data-dir", data, "--dump-state", state, *extra],
                         capture_output=True, text=True, timeout=seconds(120))
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        return None
    with open(state) as f:
        return json.load(f).get("seasonalPropsShown")


def main():
    game = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        on = os.path.join(tmp, "christmas-on.json")
        off = os.path.join(tmp, "christmas-off.json")
        with open(on, "w") as f:
            f.write('{"christmas": true}')
        with open(off, "w") as f:
            f.write('{"christmas": false}')
        for course in (0, 1):
            data = os.path.join(tmp, f"data{course}")
            os.mkdir(data)
            # (what, source, whether the decorations show)
            for what, source, expected in [("the source says Christmas", on, True),
                                           ("no source: the cached answer", None, True),
                                           ("the source says no more", off, False)]:
                count = shown(game, data, course, source)
                if count is None:
                    failures.append(f"course {course}, {what}: the game failed")
                elif (count > 0) != expected:
                    failures.append(f"course {course}, {what}: {count} decorations showing")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
