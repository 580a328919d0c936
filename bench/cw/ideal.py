#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Run: python3 bench/cw/ideal.py [--frames N] [--seed S]   (about 2.5 minutes for 4000 frames)
"""Monte Carlo bound for an ideal (genie) decoder of the hex digits in the
CW beacon frame "KORVANTEL S1 hh hh hh".

Model (per dot-unit slot i, complex matched-filter output normalised by sqrt(N0)):
    z_i = sqrt(g_i) * s_i * exp(j*phi) + w_i,   w_i ~ CN(0, 1)   (E|w|^2 = 1)
    g_i = SNR_lin * 2500 * T_unit * fade_i^2      (Es/N0 of one key-down unit)
    s_i in {0,1} keying; fade_i evaluated at the slot centre at its real time in
    the frame.  Carrier phase phi uniform, either constant within one key-down
    element and independent between elements ("elem" data), or constant over
    the whole character ("char" data).

The genie knows each digit's start slot and the dot length.  Each digit is
decided by maximum likelihood among the 16 hex characters over a fixed window of
19 + 3 = 22 units (longest hex char "0" plus a character gap); template slots
beyond the character are key-up, the observation there is noise only.

Log-likelihood of template c relative to "all key-up" (key-up slots add 0),
summed over the template's phase-coherent runs R (unknown phase per run):
    sum_R [ -sum_R g_i + log I0( 2 | sum_R sqrt(g_i) z_i | ) ]
  decoder "unit": every key-down unit is its own run (envelope per unit)
  decoder "elem": each key-down element is one run        (on "elem" data)
  decoder "char": the whole character is one run           (on "char" data)
Level knowledge (g_i the decoder uses):
  known : true g_i, fade included
  flat  : unfaded g0 everywhere
  avgwin: likelihood averaged over one amplitude per 22-unit window drawn from
          the fade's amplitude distribution (12-point grid)
  avgel : likelihood averaged over that distribution independently per run
"""
import argparse

import numpy as np
from scipy import optimize, special, stats

MORSE = {
    '0': '-----', '1': '.----', '2': '..---', '3': '...--', '4': '....-',
    '5': '.....', '6': '-....', '7': '--...', '8': '---..', '9': '----.',
    'A': '.-', 'B': '-...', 'C': '-.-.', 'D': '-..', 'E': '.', 'F': '..-.',
    'K': '-.-', 'O': '---', 'R': '.-.', 'V': '...-', 'N': '-.', 'T': '-',
    'L': '.-..', 'S': '...',
}
HEX = '0123456789ABCDEF'
WIN = 19 + 3          # longest hex char (0) + character gap, in units
DEPTH_DB, FADE_HZ = 10.0, 0.3


def char_units(ch):
    code = MORSE[ch]
    return sum(1 if e == '.' else 3 for e in code) + len(code) - 1


def word_units(word):
    return sum(char_units(c) for c in word) + 3 * (len(word) - 1)


# first digit starts after "KORVANTEL" + word gap + "S1" + word gap
PREFIX = word_units('KORVANTEL') + 7 + word_units('S1') + 7
HEXLEN = np.array([char_units(c) for c in HEX])


def templates():
    el = np.zeros((16, 5, WIN))
    for c, ch in enumerate(HEX):
        t = 0
        for k, e in enumerate(MORSE[ch]):
            n = 1 if e == '.' else 3
            el[c, k, t:t + n] = 1
            t += n + 1
    on = el.sum(axis=1)
    unit = on[:, None, :] * np.eye(WIN)[None, :, :]          # one run per unit
    return on, {'elem': el, 'char': on[:, None, :], 'coh': on[:, None, :], 'unit': unit}


ON, RUNS = templates()


def log_i0(x):
    return np.log(special.i0e(x)) + x


def fade_amp(t, phase, depth_db=DEPTH_DB, freq=FADE_HZ):
    return 10.0 ** (-depth_db * (0.5 - 0.5 * np.cos(2 * np.pi * freq * t + phase)) / 20.0)


# equal-probability samples of the fade amplitude (fade phase uniform)
AMP_GRID = fade_amp(0.0, (np.arange(12) + 0.5) / 12 * np.pi)


class Batch:
    """Random frames at one speed setting.  Noise is drawn once and reused over
    the SNR grid (the run sums are linear in sqrt(g0))."""

    def __init__(self, rng, frames, wpm_lo, wpm_hi, depth_db):
        F = frames
        self.wpm = rng.uniform(wpm_lo, wpm_hi, F) if wpm_hi > wpm_lo else np.full(F, float(wpm_lo))
        self.tu = 1.2 / self.wpm
        self.dig = rng.integers(0, 16, (F, 6))
        L = HEXLEN[self.dig]
        gaps = (3, 7, 3, 7, 3)
        start = np.zeros((F, 6))
        start[:, 0] = PREFIX
        for k in range(1, 6):
            start[:, k] = start[:, k - 1] + L[:, k - 1] + gaps[k - 1]
        t = (start[:, :, None] + np.arange(WIN) + 0.5) * self.tu[:, None, None]
        phase = rng.uniform(0, 2 * np.pi, F)[:, None, None]
        self.a = fade_amp(t, phase, depth_db) if depth_db > 0 else np.ones_like(t)
        ephi = np.exp(1j * rng.uniform(0, 2 * np.pi, (F, 6, 5)))
        self.sig = {'elem': np.einsum('fdk,fdki->fdi', ephi, RUNS['elem'][self.dig]),
                    'char': ephi[:, :, :1] * ON[self.dig],
                    'coh': ON[self.dig].astype(complex)}
        self.w = (rng.standard_normal((F, 6, WIN)) + 1j * rng.standard_normal((F, 6, WIN))) / np.sqrt(2)
        self.cache = {}

    def prep(self, dec, level):
        key = (dec, level == 'known')
        if key not in self.cache:
            self.cache.clear()
            M = RUNS[dec]
            sig = self.sig[dec if dec in ('char', 'coh') else 'elem']
            p = 1 if level == 'known' else 0           # weight sqrt(g_i) ~ a_i^p
            ap = self.a ** p
            self.cache[key] = (np.einsum('fdi,cki->fdck', ap * self.a * sig, M),
                               np.einsum('fdi,cki->fdck', ap * self.w, M),
                               np.einsum('fdi,cki->fdck', self.a ** 2 if p else np.ones_like(self.a), M))
        return self.cache[key]

    def decide(self, snr_db, dec, level, sub=None):
        s_sig, s_w, G = self.prep(dec, level)
        sl = slice(None) if sub is None else slice(0, sub)
        s_sig, s_w, G = s_sig[sl], s_w[sl], G[sl]
        g0 = (10 ** (snr_db / 10) * 2500 * self.tu[sl])[:, None, None, None]
        if dec == 'coh':
            S = np.sqrt(g0) * (np.sqrt(g0) * s_sig + s_w)
            m = (2 * S.real - g0 * G).sum(axis=3)
        elif level == 'known':
            S = np.sqrt(g0) * (np.sqrt(g0) * s_sig + s_w)
            m = (log_i0(2 * np.abs(S)) - g0 * G).sum(axis=3)
        else:
            U = np.abs(np.sqrt(g0) * s_sig + s_w)
            grid = [1.0] if level == 'flat' else AMP_GRID
            r = np.stack([log_i0(2 * np.sqrt(g0) * b * U) - g0 * b * b * G for b in grid])
            if level == 'avgel':
                r = special.logsumexp(r, axis=0, keepdims=True)
            m = special.logsumexp(r.sum(axis=4), axis=0)
        ok = np.argmax(m, axis=2) == self.dig[sl]
        return ok.all(axis=1).mean()


def snr90(pts):
    """Linear interpolation (in dB) of the first crossing of 90 % frame success."""
    xs = sorted(pts)
    for x0, x1 in zip(xs, xs[1:]):
        if pts[x0] < 0.9 <= pts[x1]:
            return x0 + (0.9 - pts[x0]) * (x1 - x0) / (pts[x1] - pts[x0])
    return float('nan')


def threshold(batch, dec, level, frames, lo, hi, step):
    # coarse 2 dB scan on a subset, then the fine grid around the crossing
    coarse = {}
    x = lo
    while True:
        coarse[x] = batch.decide(x, dec, level, sub=min(400, frames))
        if coarse[x] >= 0.9 or x + 2.0 > hi:
            break
        x += 2.0
    if coarse[x] < 0.9:
        return float('nan'), max(coarse.values())
    fine = {}
    x = max(lo, x - 3.0)
    while True:
        fine[x] = batch.decide(x, dec, level)
        if fine[x] >= 0.95 or x >= hi:
            break
        x += step
    return snr90(fine), max(fine.values())


def ook_check(rng, n=400000):
    print('Sanity: one slot, noncoherent on/off keying, ML decision (LLR > 0), P(on) = 1/2')
    print('  Es/N0 dB  Monte Carlo  exact (Rayleigh/Rice at ML threshold)  0.5*exp(-Es/4N0)')
    for esn0_db in (4.0, 8.0, 12.0):
        g = 10 ** (esn0_db / 10)
        on = rng.integers(0, 2, n)
        w = (rng.standard_normal(n) + 1j * rng.standard_normal(n)) / np.sqrt(2)
        z = np.sqrt(g) * on * np.exp(1j * rng.uniform(0, 2 * np.pi, n)) + w
        pe_mc = np.mean(((log_i0(2 * np.sqrt(g) * np.abs(z)) - g) > 0) != on)
        t = optimize.brentq(lambda t: log_i0(2 * np.sqrt(g) * t) - g, 1e-9, 10 * np.sqrt(g) + 10)
        pe = 0.5 * (np.exp(-t * t) + stats.rice(b=np.sqrt(2 * g), scale=np.sqrt(0.5)).cdf(t))
        print(f'  {esn0_db:7.1f}  {pe_mc:11.5f}  {pe:11.5f}  {0.5 * np.exp(-g / 4):27.5f}')


SPEEDS = [('12', 12, 12), ('18', 18, 18), ('25', 25, 25), ('12..25', 12, 25)]
CASES = [('no fade', 0.0, [('unit', 'known'), ('elem', 'known'), ('char', 'known'), ('coh', 'known')]),
         ('fade', DEPTH_DB, [('unit', 'known'), ('elem', 'known'), ('char', 'known'),
                             ('elem', 'avgel'), ('elem', 'avgwin'), ('elem', 'flat')])]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--frames', type=int, default=2000)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--lo', type=float, default=-22.0)
    ap.add_argument('--hi', type=float, default=10.0)
    ap.add_argument('--step', type=float, default=0.5)
    args = ap.parse_args()
    rng = np.random.default_rng(args.seed)
    ook_check(rng)
    print(f'\nSNR (dB in 2500 Hz) where 90 % of frames have all 6 hex digits right '
          f'({args.frames} frames/point, {args.step} dB grid, interpolated)')
    print(f'{"condition":9s} {"phase":5s} {"level":6s}' + ''.join(f'{s:>9s}' for s, _, _ in SPEEDS))
    for cname, depth, decs in CASES:
        res = {}
        for sname, lo, hi in SPEEDS:
            if depth == 0 and lo != hi:
                continue
            b = Batch(rng, args.frames, lo, hi, depth)
            for dec, level in decs:
                res[(dec, level, sname)] = threshold(b, dec, level, args.frames, args.lo, args.hi, args.step)
        for dec, level in decs:
            row = f'{cname:9s} {dec:5s} {level:6s}'
            for sname, _, _ in SPEEDS:
                x = res.get((dec, level, sname))
                row += f'{"-":>9s}' if x is None else (
                    f'{x[0]:9.2f}' if x[0] == x[0] else f'   max{x[1] * 100:3.0f}%')
            print(row, flush=True)


if __name__ == '__main__':
    main()
