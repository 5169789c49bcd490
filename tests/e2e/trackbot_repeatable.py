"""The player-like rounds of the trackbot give a track's figures from that track alone: the
round without errors plays shot for shot the same after one noisy round as after six (Zig
Zag on the park once came out 3 strokes after one and 2 after six, the planning world
remembering the rounds before), and so do the noisy rounds the two runs share."""
import os
import subprocess
import sys

from game_run import report


def rounds(trackbot, players):
    env = dict(os.environ, TRACKBOT_TRACE="1")
    run = subprocess.run([trackbot, "--course", "0", "--player", str(players), "--track", "12"],
                         capture_output=True, text=True, env=env)
    shots = [line.strip() for line in run.stderr.splitlines() if " shot " in line]
    perfect = [s for s in shots if s.startswith("perfect")]
    noisy = [s for s in shots if s.startswith("noisy")]
    # The first noisy round is the shots up to the first that holes (or the stroke limit).
    first = []
    for s in noisy:
        first.append(s)
        if "holed" in s:
            break
    return run.stdout, perfect, first


def main(trackbot):
    failures = []
    out1, perfect1, first1 = rounds(trackbot, 1)
    out6, perfect6, first6 = rounds(trackbot, 6)
    if not perfect1:
        failures.append("no round without errors in the trace:\n" + out1)
    if perfect1 != perfect6:
        failures.append("the round without errors differs after 1 and after 6 noisy rounds:\n" +
                        "\n".join(perfect1) + "\n---\n" + "\n".join(perfect6))
    if first1 != first6:
        failures.append("the first noisy round differs between the runs:\n" + "\n".join(first1) + "\n---\n" +
                        "\n".join(first6))
    return report(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
