"""cmake --install into a fresh prefix puts the binary, its content, the desktop entry and the
icons where freedesktop.org expects them, and the installed game starts from there (from
another working directory, headless, a few frames) reading the installed content."""
import json
import os
import struct
import subprocess
import sys
import tempfile

from game_run import report, seconds


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main(cmake, build):
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        run = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            return report([f"cmake --install exited with {run.returncode}"])

        game = os.path.join(prefix, "bin", "minigolf")
        content = os.path.join(prefix, "share", "minigolf", "content")
        desktop = os.path.join(prefix, "share", "applications", "minigolf.desktop")
        for path in [game, os.path.join(content, "courses", "park.json"), os.path.join(content, "credits.txt"),
                     desktop]:
            if not os.path.isfile(path):
                failures.append(f"not installed: {os.path.relpath(path, prefix)}")
        for size in (48, 128, 256):
            icon = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "minigolf.png")
            if not os.path.isfile(icon):
                failures.append(f"no {size} px icon")
            elif png_size(icon) != (size, size):
                failures.append(f"the {size} px icon is {png_size(icon)}")
        if os.path.isfile(desktop):
            check = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
            if check.returncode != 0 or check.stdout.strip():
                failures.append("desktop-file-validate: " + check.stdout + check.stderr)
        if failures:
            return report(failures)

        version = subprocess.run([game, "--version"], capture_output=True, text=True)
        if version.returncode != 0 or not version.stdout.startswith("minigolf "):
            failures.append(f"--version printed {version.stdout!r} and exited with {version.returncode}")

        # Started from elsewhere, so nothing is found relative to the working directory.
        elsewhere = os.path.join(tmp, "elsewhere")
        os.makedirs(elsewhere)
        data = os.path.join(tmp, "data")
        state = os.path.join(tmp, "state.json")
        run = subprocess.run([game, "--headless", "--course", "0", "--fixed-dt", "0.02", "--frames", "5",
                              "--data-dir", data, "--dump-state", state], cwd=elsewhere,
                             capture_output=True, text=True, timeout=seconds(120))
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            failures.append(f"the installed game exited with {run.returncode}")
        else:
            with open(state) as f:
                dumped = json.load(f)
            log = [line.get("text", "") for line in dumped.get("log", [])]
            wanted = "Content: " + os.path.realpath(content)
            if not any(line == wanted for line in log):
                failures.append(f"no log line {wanted!r}; the log: {log[:10]}")
            if dumped.get("scenes") != ["Park"] or dumped.get("course") != 0:
                failures.append(f"the installed game is in scenes {dumped.get('scenes')!r}")
            if not any(line == "Loading" for line in log):
                failures.append("the installed game did not load its course")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
