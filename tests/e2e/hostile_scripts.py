"""A broken --script file stops the game before anything opens: exit status 2 and one line
'FILE:LINE: reason' naming where the fault is ('FILE: reason' for what is not a readable
script file), never an abort or a hang."""
import os
import subprocess
import sys
import tempfile

from game_run import report, seconds

# (what, script text, line the message must name, fragment of the reason)
CASES = [
    ("time beyond double range", '[{"at": 1e999, "action": "press", "target": "HitButton"}]', 1, "number overflow"),
    ("x beyond double range", '[\n{"at": 0, "action": "touch-down", "x": 1e999, "y": 0}]', 2, "number overflow"),
    ("finger beyond double range", '[\n\n{"at": 0, "action": "touch-up", "finger": -1e999, "x": 0, "y": 0}]', 3,
     "number overflow"),
    ("cut short", '[\n{"at": 0,', 2, "syntax error"),
    ("unknown action", '[\n{"at": 0, "action": "key-down", "key": "A"},\n{"at": 1, "action": "wiggle"}]', 3,
     "unknown action"),
    ("not a list", '"hello"', 1, "must be a JSON list"),
]


def main():
    game = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for what, text, line, reason in CASES:
            script = os.path.join(tmp, "script.json")
            with open(script, "w") as f:
                f.write(text)
            run = subprocess.run([game, "--headless", "--frames", "1", "--data-dir", tmp, "--script", script],
                                 capture_output=True, text=True, timeout=seconds(60))
            if run.returncode != 2:
                failures.append(f"{what}: exit status {run.returncode}, not 2 ({run.stderr.strip()})")
            elif f"{script}:{line}: " not in run.stderr or reason not in run.stderr:
                failures.append(f"{what}: expected '{script}:{line}: ...{reason}...', got '{run.stderr.strip()}'")
        # Not scripts at all: read for ever, or wait for a writer for ever, before the fix.
        fifo = os.path.join(tmp, "fifo")
        os.mkfifo(fifo)
        for what, path, reason in [("endless device", "/dev/zero", "not a regular file"),
                                   ("FIFO", fifo, "not a regular file"),
                                   ("missing", os.path.join(tmp, "missing.json"), "cannot open")]:
            try:
                run = subprocess.run([game, "--headless", "--frames", "1", "--data-dir", tmp, "--script", path],
                                     capture_output=True, text=True, timeout=seconds(60))
            except subprocess.TimeoutExpired:
                failures.append(f"{what}: still reading after {seconds(60):.0f} s")
                continue
            if run.returncode != 2 or f"{path}: " not in run.stderr or reason not in run.stderr:
                failures.append(f"{what}: exit {run.returncode}, '{run.stderr.strip()}'")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
