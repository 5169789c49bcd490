#!/usr/bin/env bash
# Rebuilds the tiny audio fixtures of the audio tests (needs sox with Ogg Vorbis support).
set -euo pipefail
cd "$(dirname "$0")"
# A quarter second of a soft 440 Hz tone, mono, as Ogg Vorbis.
sox -n -r 44100 -c 1 tone.ogg synth 0.25 sine 440 gain -12 fade 0.01 0.25 0.01
# Half a second of stereo, as Ogg Vorbis.
sox -n -r 44100 -c 2 stereo.ogg synth 0.5 sine 330 sine 440 gain -12
