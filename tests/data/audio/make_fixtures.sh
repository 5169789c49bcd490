#!/usr/bin/env bash
# Rebuilds the tiny audio fixtures of the audio tests (needs sox with Ogg Vorbis support).
set -euo pipefail
cd "$(dirname "$0")"
# A quarter second of a soft 440 Hz tone, mono, as Ogg Vorbis.
sox -n -r 44100 -c 1 tone.ogg synth 0.25 sine 440 gain -12 fade 0.01 0.25 0.01
# Half a second of stereo, as Ogg Vorbis.
sox -n -r 44100 -c 2 stereo.ogg synth 0.5 sine 330 sine 440 gain -12
# A music loop for streaming: 0.6 s of 440 Hz, mono at 22050 Hz (the device converts), loud for its first
# 0.15 s and soft after, so each new pass of the loop shows in the output.
sox -n -r 22050 -c 1 -b 16 loud.wav synth 0.15 sine 440 vol 0.5
sox -n -r 22050 -c 1 -b 16 soft.wav synth 0.45 sine 440 vol 0.2
sox loud.wav soft.wav -C 3 loop.ogg
rm loud.wav soft.wav
# Twenty seconds of stereo music at low quality: decoded whole it would be 7 MB of floats.
sox -n -r 44100 -c 2 -C -1 long.ogg synth 20 sine 220 sine 330 gain -18
