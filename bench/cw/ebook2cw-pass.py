#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A beacon pass keyed by ebook2cw, a keyer that is not the project's own (its own element
# shaping and exact timing), for the CW decoder's sensitivity on audio it was not tuned on:
# 28 frames of random bytes and a chatter line after every fifth, each line at a speed of its own
# (12-25 wpm), 2-5 s apart, one tone of 500-900 Hz, 11025 Hz; optionally fading of 10 dB at
# 0.3 Hz; white Gaussian noise at an SNR in 2500 Hz of the unfaded key-down tone.
#
#   ebook2cw-pass.py OUTPUT.wav SNR SEED [fade]
#
# Writes OUTPUT.wav and OUTPUT.wav.txt (seconds, speed, text per line, as korvantel-cw-keyer
# does). Needs ebook2cw, sox, numpy and scipy.
import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io.wavfile as wavfile

RATE = 11025
CHATTER = ["DE KORVANTEL PSE QSL", "KORVANTEL S2 12 34 56", "CQ CQ DE KORVANTEL", "TNX 73"]


def main():
    out, snr, seed = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    fade = sys.argv[4:] == ["fade"]
    rng = np.random.default_rng(seed)
    tone = int(rng.integers(500, 900))
    lines = []
    for i in range(28):
        lines.append("KORVANTEL S1 %02X %02X %02X" % tuple(rng.integers(0, 256, 3)))
        if i % 5 == 4:
            lines.append(CHATTER[i // 5 % len(CHATTER)])
    with tempfile.TemporaryDirectory() as work:
        # ebook2cw keeps its settings under HOME: keep them in the scratch folder.
        env = dict(os.environ, HOME=work)
        parts, sent, at = [np.zeros(RATE)], [], 1.0
        for k, line in enumerate(lines):
            wpm = int(rng.integers(12, 26))
            with open(os.path.join(work, "line.txt"), "w", encoding="ascii") as f:
                f.write(line + "\n")
            subprocess.run(["ebook2cw", "-O", "-w", str(wpm), "-f", str(tone), "-s", str(RATE),
                            "-o", f"part{k}-", "line.txt"], cwd=work, env=env,
                           capture_output=True, check=True)
            wav = os.path.join(work, f"part{k}.wav")
            subprocess.run(["sox", os.path.join(work, f"part{k}-0000.ogg"), "-r", str(RATE),
                            "-c", "1", "-b", "16", wav], check=True)
            x = wavfile.read(wav)[1].astype(float) / 32768.0
            # ebook2cw leads in with silence: the line starts at its first key-down.
            keyed = np.nonzero(np.abs(x) > 0.05)[0]
            sent.append((at + (keyed[0] if len(keyed) else 0) / RATE, wpm, line))
            gap = rng.uniform(2.0, 5.0)
            parts += [x, np.zeros(int(gap * RATE))]
            at += len(x) / RATE + gap
    signal = np.concatenate(parts)
    amplitude = np.percentile(np.abs(signal[np.abs(signal) > 0.01]), 99)
    if fade:
        t = np.arange(len(signal)) / RATE
        floor = 10 ** (-10 / 20)
        signal *= floor + (1 - floor) * (0.5 + 0.5 * np.sin(2 * np.pi * 0.3 * t + rng.uniform(0, 6.3)))
    # SNR = (A^2 / 2) / (sigma^2 * 2500 / (RATE / 2))
    sigma = np.sqrt(amplitude ** 2 / 2 / (10 ** (snr / 10) * 2500 / (RATE / 2)))
    audio = signal + rng.normal(0.0, sigma, len(signal))
    audio /= max(1.0, np.abs(audio).max() * 1.01)
    wavfile.write(out, RATE, (audio * 32767).astype(np.int16))
    with open(out + ".txt", "w", encoding="ascii") as f:
        for seconds, wpm, line in sent:
            f.write(f"{seconds:.3f}\t{wpm}\t{line}\n")


if __name__ == "__main__":
    main()
