// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stages, for one chunk of rows:
//  1. the tone: the bin of 300..1500 Hz with the most energy, then followed second by second
//     among its neighbours as it drifts;
//  2. levels: the noise floor from the other bins of each row, the key-down level first from
//     the loud part of each stretch, then from the key-down stretches the first decode found,
//     so that the decision follows the signal through fading;
//  3. each row becomes the log-likelihood ratio of key down against key up;
//  4. text: the most likely sequence of whole characters (dynamic programming over the rows,
//     each character matched with all its elements at once), cut into lines at long gaps; the
//     speed is the dot length whose text is the most likely;
//  5. frames: a line is matched against the frame's shape, beacon word, "S1", three pairs of
//     hex digits; where that fits about as well as the free text and "1" clearly beats every
//     other character after "S", each digit is decided among the 16 hex characters by its
//     max-marginal likelihood over the whole line, which gives its posterior; a digit is read
//     where that posterior is high, the character was heard, and a second reading that lets
//     each element of its keying stray on its own is not sure of another digit.
#include "ChunkDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string_view>

#include "BeaconLine.h"
#include "Morse.h"
#include "ToneSums.h"

namespace cw {

namespace {

constexpr double Lowest = 300.0;
constexpr double Highest = 1500.0;
constexpr double NoScore = -1e300;
// Each character costs this much log-likelihood, so that noise is not read as a string of Es.
constexpr double CharacterPenalty = 2.5;
// A row's log-likelihood ratio is kept within this, so one wild sample cannot decide.
constexpr double RowLimit = 1.5;
// A frame digit's posterior comes from its max-marginal log-likelihoods scaled by this: the
// rows' evidence is counted conservatively (overlapping rows as a fraction of a sample, each
// row bounded), and this scale brings the posterior back to the share of digits read right
// (measured on keyed recordings at and below the SNRs where frames start to come out).
constexpr double DigitSharpness = 1.2;
// The same for a digit read from the tone's sums over its elements (ToneEvidence): their
// likelihoods are the audio's own, but the placements the frame's shape allows each digit make
// the best one look surer than it is (measured as above).
constexpr double ToneSharpness = 0.8;
// The same where each element is free to lie as far as the keying's errors add up to
// (KeyingJitter): more keyings fit each digit, and with 0.8 the digits read so showed 3 more
// wrong bytes on keyed recordings (19 against 16), and a wrong frame under shallow fading.
constexpr double ChainedSharpness = 0.7;
// A frame digit the tone's sums are not sure enough of is still read where the rows' evidence
// is, of the same digit, and the sums give it at least this: two readings of the same keying,
// one hearing each element whole, the other its windows' powers, fail differently. (Where the
// rows' evidence is sure of another digit, the digit is not read.)
constexpr double AgreeingTone = 0.8;
// The same for a digit read chained (KeyingJitter), whose posterior is taken less sharply: on
// keyed recordings the digits so read with a posterior of 0.6 to 0.8 and the rows' evidence sure
// of the same digit were all right (6), where those read with the elements held near their places
// were wrong 5 times in 31.
constexpr double ChainedAgreeingTone = 0.6;
// How fast a frame's tone may drift, in hertz a second, as its sums look for it.
constexpr double MostDrift = 4.0;
// A frame digit is not read where the loose reading of its keying (LooseScore) is at least this
// sure of another digit: the two readings of its timing disagree.
constexpr double SureOfAnother = 0.99;

// The gaps a frame's characters may leave between them, in dots: between the characters of a
// word (nominally 3) and between words (nominally 7). Tight enough that a digit lost in a fade
// cannot be skipped by stretching the gaps around it, nor a dash lost in a fade turn a digit
// into a shorter one (D into E) with the gaps around it taking up the difference.
// Within those limits a gap far from its nominal length is less likely than one near it (keying
// jitter moves a gap by a tenth or two of its length): outside the usual range it costs
// OffGapCost, so that noise cannot shift a character to where it fits best for free.
struct GapRange {
    double least, usualLeast, usualMost, most;
};
constexpr GapRange CharacterGap{2.0, 2.5, 3.5, 4.5};
constexpr GapRange WordGap{5.0, 6.0, 8.0, 9.5};
constexpr double OffGapCost = 1.5;
// A machine keys its gaps evenly: where the gaps of a frame's known part (beacon word and tag),
// as the rows placed them, stray from their nominal lengths by at most this many dots (root mean
// square; keying jitter of a tenth of each element's and gap's length strays about 0.4), the
// frame is decoded again with every unusual gap at RegularOffGapCost, so that noise cannot move
// a digit off the keying's rhythm.
constexpr double RegularGaps = 0.3;
constexpr double RegularOffGapCost = 4.0;
// A tone whose level, as the rows follow it, stays this steady over a frame (standard deviation
// of its logarithm; about 0.03 to 0.1 for a steady tone from +4 to -14 dB, 0.22 and more under
// fading of 10 dB) has its digits read without the least spread of levels around that level
// (ToneEvidence): at exactly that level where the frame's known part shows no spread. Its keying
// must then be followed closely: where it is even (RegularGaps), each element within a little of
// its nominal place; where it is not, each as far as the errors before it add up to
// (KeyingJitter). (With elements held near their nominal places, jittered frames read at the exact
// level showed wrong digits.)
constexpr double SteadyLevel = 0.15;
// Where a frame's keying is not even (RegularGaps) but its level is steady (SteadyLevel), its
// digits are read with each element's length and each gap between elements straying on its own
// by this share of its nominal length (a Gaussian, to twice that), so that an element late in a
// character lies where the errors before it add up to, not where the fixed keying puts it
// (ToneEvidence::Chained). On keyed recordings with jitter of 0.1 more frames came out exact
// with 0.07 than with 0.04, 0.055, 0.085, 0.1 or 0.14.
constexpr double KeyingJitter = 0.07;
// Such a digit is looked for this many dots either side of where the rows' evidence put it. Its
// posterior is then among the digits that fit between its neighbours so placed: one a few dots
// longer or shorter than the rows' reading is not weighed, as the rows' evidence, of the same
// audio, leaves it no room.
constexpr double ChainedReach = 1.0;
// The longest frame, in dots, with the quiet before it.
constexpr double LongestFrame = 250.0;
// The most dots a frame's characters and gaps take.
constexpr double MostFrame = 260.0;
// How many dots of characters read from the noise a frame's line may carry.
constexpr double NoiseAround = 60.0;

// A dot at least this long (20 wpm and slower) is decoded from the slow spectrum, whose windows
// (48 ms) are then no longer than 0.8 of a dot: a gap that keying jitter shortens still shows.
// (Decoded from it up to 30 wpm, more frames came out exact on keyed recordings, but under
// jitter and fading a frame at 23 wpm and +4 dB read a B as 6 for sure: the window, as long as
// a dot, blurred a dot onto the end of the character.)
constexpr double SlowDotSeconds = 0.06;

// How far each key-down stretch may stray from its nominal place, in rows. (A tenth of a dot
// brought more frames out exact on keyed recordings, but under jitter and fading read a 1 as 0
// for sure at +2 dB.)
int Flex(double unit) {
    return static_cast<int>(std::lround(0.15 * unit));
}

// A character's keying at a given dot length in rows.
struct Template {
    char character = 0;
    std::vector<std::array<int, 2>> marks;  // [begin, end) rows from the start
    int length = 0;

    bool operator==(const Template&) const = default;
};

std::vector<Template> Templates(std::span<const MorseSymbol> symbols, double unit) {
    std::vector<Template> out;
    for (const MorseSymbol& symbol : symbols) {
        const Keying keying = KeyingOf(symbol);
        Template t;
        t.character = symbol.character;
        for (const KeyDown& mark : keying.marks)
            t.marks.push_back({static_cast<int>(std::lround(mark.begin * unit)),
                               static_cast<int>(std::lround(mark.end * unit))});
        t.length = static_cast<int>(std::lround(keying.length * unit));
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<MorseSymbol> Symbols(std::string_view characters) {
    std::vector<MorseSymbol> out;
    for (const char c : characters)
        out.push_back({c, MorseCode(c)});
    return out;
}

// Sums of the rows' log-likelihood ratios, for the score of any stretch in one subtraction.
// Each key-down stretch of a character may begin and end up to `flex` rows away from where its
// nominal keying puts it, so that keying jitter costs little: a stretch scores the best of
// those, the highest sum up to its end less the lowest up to its start.
class Evidence {
  public:
    Evidence(std::span<const double> llr, int flex)
        : sums_(llr.size() + 1, 0.0), highest_(llr.size() + 1), lowest_(llr.size() + 1) {
        for (std::size_t i = 0; i < llr.size(); ++i)
            sums_[i + 1] = sums_[i] + llr[i];
        const auto n = static_cast<long>(sums_.size());
        for (long i = 0; i < n; ++i) {
            double high = sums_[static_cast<std::size_t>(i)], low = high;
            for (long j = std::max(0L, i - flex); j <= std::min(n - 1, i + flex); ++j) {
                high = std::max(high, sums_[static_cast<std::size_t>(j)]);
                low = std::min(low, sums_[static_cast<std::size_t>(j)]);
            }
            highest_[static_cast<std::size_t>(i)] = high;
            lowest_[static_cast<std::size_t>(i)] = low;
        }
    }
    int Rows() const { return static_cast<int>(sums_.size()) - 1; }
    double Score(const Template& t, int start) const {
        double score = 0.0;
        for (const auto& mark : t.marks)
            score += MarkScore(mark, start);
        return score;
    }
    // A stretch that begins past the last row scores nothing: what comes after the rows held is
    // unknown, neither key down nor key up.
    double MarkScore(const std::array<int, 2>& mark, int start) const {
        if (start + mark[0] >= Rows())
            return 0.0;
        return highest_[Clamp(start + mark[1])] - lowest_[Clamp(start + mark[0])];
    }
    // The rows' evidence before `row` (all of it past the last row).
    double Sum(int row) const { return sums_[Clamp(row)]; }
    // The best sums up to and from each row, for scoring stretches known to lie within the rows
    // (as MarkScore gives them: every stretch is at least a row long): highest at the end less
    // lowest at the start.
    const double* Highest() const { return highest_.data(); }
    const double* Lowest() const { return lowest_.data(); }
    // True when the key-down stretches of the character placed at start together have more
    // evidence for than against them: the character was heard, not merely the least unlikely in
    // a silence. (A frame digit is read only where it was: in a fade one element may sink below
    // the level expected while the rest of the character still decides it; a digit lost whole
    // stays unreadable, its posterior can be high, the least unlikely of the digits that fit the
    // gaps, but its stretches hold the noise alone.)
    bool Heard(const Template& t, int start) const {
        return t.marks.empty() || Score(t, start) > 0.0;
    }

  private:
    std::size_t Clamp(int row) const {
        return static_cast<std::size_t>(std::clamp(row, 0, Rows()));
    }
    std::vector<double> sums_, highest_, lowest_;
};

// Characters whose keying begins alike share the scores of those key-down stretches: placed at
// a start, each character scores its prefix's score plus that of its last stretch, so that each
// distinct stretch of a set of characters is scored once. (The same sums, added in the same
// order, as scoring each character on its own.)
class SharedStretches {
  public:
    explicit SharedStretches(const std::vector<Template>& templates) {
        for (const Template& t : templates) {
            int node = 0;
            for (const auto& mark : t.marks) {
                int child = 0;
                for (std::size_t k = 0; k < parent_.size() && child == 0; ++k)
                    if (parent_[k] == node && begin_[k] == mark[0] && end_[k] == mark[1])
                        child = static_cast<int>(k) + 1;
                if (child == 0) {
                    parent_.push_back(node);
                    begin_.push_back(mark[0]);
                    end_.push_back(mark[1]);
                    reach_ = std::max(reach_, mark[1]);
                    child = static_cast<int>(parent_.size());
                }
                node = child;
            }
            nodeOf_.push_back(node);
        }
        scores_.assign(parent_.size() + 1, 0.0);
    }
    // Scores every character placed at start, for Score to give.
    void Place(const Evidence& evidence, int start) {
        const std::size_t count = parent_.size();
        if (start >= 0 && start + reach_ <= evidence.Rows()) {
            const double* highest = evidence.Highest() + start;
            const double* lowest = evidence.Lowest() + start;
            for (std::size_t k = 0; k < count; ++k)
                scores_[k + 1] = scores_[static_cast<std::size_t>(parent_[k])] +
                                 (highest[end_[k]] - lowest[begin_[k]]);
            return;
        }
        for (std::size_t k = 0; k < count; ++k)
            scores_[k + 1] = scores_[static_cast<std::size_t>(parent_[k])] +
                             evidence.MarkScore({begin_[k], end_[k]}, start);
    }
    // The score of the k-th character at the start last placed.
    double Score(std::size_t k) const { return scores_[static_cast<std::size_t>(nodeOf_[k])]; }

  private:
    // The stretches, each after its parent (0: none, the character's first stretch; k + 1: the
    // k-th stretch), so that a stretch's prefix is scored before it.
    std::vector<int> parent_, begin_, end_;
    std::vector<int> nodeOf_;     // per character: 1 + its last stretch, or 0 for none
    std::vector<double> scores_;  // scores_[0] = 0: the empty prefix; scores_[k + 1]: stretch k
    int reach_ = 0;               // the end of the stretch that ends last
};

struct Placed {
    char character = 0;
    int start = 0;
    int end = 0;
    double score = 0.0;
    float confidence = 1.0F;
};

struct FreeDecode {
    std::vector<Placed> characters;
    double score = NoScore;
};

double Confidence(const std::vector<Template>& templates, const Evidence& evidence,
                  const Template& chosen, int start) {
    const double best = evidence.Score(chosen, start);
    double sum = 0.0;
    for (const Template& t : templates)
        sum += std::exp(std::min(50.0, evidence.Score(t, start) - best));
    return 1.0 / sum;
}

// The most likely sequence of characters over [from, to), with at least minGap rows between
// characters and any number of key-up rows anywhere else.
FreeDecode DecodeFree(const Evidence& evidence, const std::vector<Template>& templates, int from,
                      int to, int minGap) {
    const auto n = static_cast<std::size_t>(to - from + 1);
    std::vector<double> best(n, NoScore);
    struct Step {
        int from = -1;
        int symbol = -1;  // -1: a key-up row
    };
    std::vector<Step> back(n);
    SharedStretches shared(templates);
    std::vector<int> lengths;
    for (const Template& c : templates)
        lengths.push_back(c.length);
    best[0] = 0.0;
    for (int t = from; t <= to; ++t) {
        const auto i = static_cast<std::size_t>(t - from);
        if (i > 0 && best[i - 1] > best[i]) {
            best[i] = best[i - 1];
            back[i] = {t - 1, -1};
        }
        if (best[i] == NoScore)
            continue;
        shared.Place(evidence, t);
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            if (t + lengths[k] > to)
                continue;
            const int next = std::min(to, t + lengths[k] + minGap);
            const double score = best[i] + shared.Score(k) - CharacterPenalty;
            const auto j = static_cast<std::size_t>(next - from);
            if (score > best[j]) {
                best[j] = score;
                back[j] = {t, static_cast<int>(k)};
            }
        }
    }
    FreeDecode out;
    out.score = best[n - 1];
    for (int t = to; t > from;) {
        const Step& step = back[static_cast<std::size_t>(t - from)];
        if (step.from < 0)
            break;
        if (step.symbol >= 0) {
            const Template& c = templates[static_cast<std::size_t>(step.symbol)];
            out.characters.push_back(
                {c.character, step.from, step.from + c.length, evidence.Score(c, step.from),
                 static_cast<float>(Confidence(templates, evidence, c, step.from))});
        }
        t = step.from;
    }
    std::reverse(out.characters.begin(), out.characters.end());
    return out;
}

// target[t] = the highest of source[t + lo .. t + hi] (those within it; NoScore where there are
// none), for targets as long as the source: a sliding maximum, kept in a queue of decreasing
// values (queue: room for it, each index entering it once).
void WindowMax(const std::vector<double>& source, std::vector<double>& target, long lo, long hi,
               std::vector<long>& queue) {
    const auto size = static_cast<long>(source.size());
    if (queue.size() < source.size())
        queue.resize(source.size());
    long* const q = queue.data();
    long head = 0, tail = 0;  // the queue is q[head .. tail)
    long next = std::max(0L, lo);
    for (long t = 0; t < size; ++t) {
        for (; next <= std::min(size - 1, t + hi); ++next) {
            const double value = source[static_cast<std::size_t>(next)];
            while (tail > head && source[static_cast<std::size_t>(q[tail - 1])] <= value)
                --tail;
            q[tail++] = next;
        }
        while (tail > head && q[head] < t + lo)
            ++head;
        target[static_cast<std::size_t>(t)] =
            tail > head ? source[static_cast<std::size_t>(q[head])] : NoScore;
    }
}

// A second reading of a character that lets each of its elements and gaps stray on its own,
// within the limits of a hand's keying: a dot or a gap of 0.5 to 1.6 dots, a dash of 2 to 4.2.
// Keying jitter adds up along a character, which the fixed keying with its small allowance at
// each edge cannot follow; another character may then fit it better (five dashes, the first two
// short, read for sure as "1": a dot and four dashes). The best score of the character `code`
// whose first element begins within rows [first, last] and whose last ends by row `end`.
double LooseScore(const Evidence& evidence, std::string_view code, double unit, int first,
                  int last, int end, std::vector<long>& queue) {
    if (end < first)
        return NoScore;
    const auto rows = static_cast<std::size_t>(end - first + 1);
    const auto sum = [&](std::size_t x) { return evidence.Sum(first + static_cast<int>(x)); };
    const auto dots = [unit](double n) { return std::lround(n * unit); };
    std::vector<double> begins(rows, NoScore), ends(rows, NoScore);
    for (std::size_t x = 0; x < rows && first + static_cast<int>(x) <= last; ++x)
        begins[x] = -sum(x);
    for (std::size_t k = 0; k < code.size(); ++k) {
        const bool dash = code[k] == '-';
        WindowMax(begins, ends, -dots(dash ? 4.2 : 1.6), -dots(dash ? 2.0 : 0.5), queue);
        for (std::size_t x = 0; x < rows; ++x)
            if (ends[x] != NoScore)
                ends[x] += sum(x);
        if (k + 1 == code.size())
            break;
        WindowMax(ends, begins, -dots(1.6), -dots(0.5), queue);
        for (std::size_t x = 0; x < rows; ++x)
            if (begins[x] != NoScore)
                begins[x] -= sum(x);
    }
    return *std::max_element(ends.begin(), ends.end());
}

// The posterior of the best of a character's rivals from their scores, each score's likelihood
// sharpened by `sharpness` (a score of NoScore counts for nothing; 0 where the best is one).
double PosteriorOfBest(std::span<const double> scores, std::size_t best,
                       double sharpness = DigitSharpness) {
    if (scores[best] == NoScore)
        return 0.0;
    double sum = 0.0;
    for (const double v : scores)
        sum += v == NoScore ? 0.0
                            : std::exp(std::max(-700.0, sharpness * (v - scores[best])));
    return 1.0 / sum;
}

// One place of the frame's shape: the characters it may hold and the gap after it.
struct Slot {
    std::vector<Template> candidates;
    int minGap = 0;
    int maxGap = 0;
    // Gaps outside [usualGap[0], usualGap[1]] (within the limits) cost offGapCost.
    std::array<int, 2> usualGap{0, 0};
    double offGapCost = OffGapCost;
};

struct SlotResult {
    std::vector<double> maxMarginal;  // per candidate
    int start = 0;                    // of the best candidate on the best path
    std::size_t best = 0;             // that candidate
};

// A frame's places decoded with its digits read from the tone (ChunkWork::ReadDigits), and how
// sharply their posteriors are taken.
struct ToneReading {
    std::vector<SlotResult> places;
    double sharpness = ToneSharpness;
    double agreeing = AgreeingTone;  // see AgreeingTone
};

// Every candidate's score at every start over [from, to]: candidate k at start from + t at
// k * (to - from + 1) + t.
std::vector<double> ScoreTable(const Evidence& evidence, const std::vector<Template>& candidates,
                               int from, int to) {
    const auto n = static_cast<std::size_t>(to - from + 1);
    std::vector<double> table(candidates.size() * n);
    SharedStretches shared(candidates);
    for (std::size_t t = 0; t < n; ++t) {
        shared.Place(evidence, from + static_cast<int>(t));
        for (std::size_t k = 0; k < candidates.size(); ++k)
            table[k * n + t] = shared.Score(k);
    }
    return table;
}

// The score tables of a frame's places over [from, to], each set of candidates scored once
// however many places hold it and however many decodes ask for it (the six digit places share
// one).
class SlotTables {
  public:
    SlotTables(const Evidence& evidence, int from, int to)
        : evidence_(evidence), from_(from), to_(to) {}
    const std::vector<double>* For(const std::vector<Template>& candidates) {
        for (const auto& [known, table] : known_)
            if (known == candidates)
                return table.get();
        known_.emplace_back(candidates, std::make_unique<std::vector<double>>(
                                            ScoreTable(evidence_, candidates, from_, to_)));
        return known_.back().second.get();
    }

  private:
    const Evidence& evidence_;
    int from_, to_;
    std::vector<std::pair<std::vector<Template>, std::unique_ptr<std::vector<double>>>> known_;
};

// Max-marginal log-likelihoods of every candidate of every slot, over [from, to], from each
// slot's table of scores (as ScoreTable lays them out).
std::vector<SlotResult> DecodeSlots(const std::vector<Slot>& slots,
                                    std::span<const std::vector<double>* const> tables, int from,
                                    int to) {
    const auto n = static_cast<std::size_t>(to - from + 1);
    const std::size_t count = slots.size();
    // The scores of the slot's candidate k at every start.
    const auto scoresOf = [&](std::size_t slot, std::size_t k) {
        return tables[slot]->data() + k * n;
    };
    // forward[i][t]: best score of slots before i with slot i starting at t.
    std::vector<std::vector<double>> forward(count, std::vector<double>(n, NoScore));
    // backward[i][t]: best score of slots after i given slot i ends at t.
    std::vector<std::vector<double>> backward(count, std::vector<double>(n, NoScore));
    std::fill(forward[0].begin(), forward[0].end(), 0.0);
    std::vector<double> ends(n);
    // target[t] = the best of source over the gaps allowed before (direction 1) or after
    // (direction -1) t: a sliding maximum, kept in a queue of decreasing values.
    std::vector<long> queue;
    auto slide = [&queue](const std::vector<double>& source, std::vector<double>& target,
                          int minGap, int maxGap, int direction) {
        if (direction > 0)
            WindowMax(source, target, -maxGap, -minGap, queue);
        else
            WindowMax(source, target, minGap, maxGap, queue);
    };
    // The same with the slot's unusual gaps at their cost: the usual range, and the ranges
    // either side of it less the cost.
    std::vector<double> off(n);
    auto spread = [&](const std::vector<double>& source, std::vector<double>& target,
                      const Slot& slot, int direction) {
        const auto [usualLo, usualHi] = slot.usualGap;
        slide(source, target, usualLo, usualHi, direction);
        const std::array<std::array<int, 2>, 2> sides{
            {{slot.minGap, usualLo - 1}, {usualHi + 1, slot.maxGap}}};
        for (const auto& [lo, hi] : sides) {
            if (lo > hi)
                continue;
            slide(source, off, lo, hi, direction);
            for (std::size_t t = 0; t < n; ++t)
                target[t] = std::max(target[t], off[t] - slot.offGapCost);
        }
    };
    // (Each maximum below is taken over the same values in any order: the loops run along the
    // starts for each candidate, where the tables lie in a row.)
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::fill(ends.begin(), ends.end(), NoScore);
        const double* before = forward[i].data();
        for (std::size_t k = 0; k < slots[i].candidates.size(); ++k) {
            const auto length = static_cast<std::size_t>(slots[i].candidates[k].length);
            const double* scores = scoresOf(i, k);
            for (std::size_t s = 0, e = length; e < n; ++s, ++e)
                ends[e] = std::max(ends[e], before[s] + scores[s] - CharacterPenalty);
        }
        spread(ends, forward[i + 1], slots[i], 1);
    }
    std::fill(backward[count - 1].begin(), backward[count - 1].end(), 0.0);
    std::vector<double> starts(n);
    for (std::size_t i = count - 1; i > 0; --i) {
        std::fill(starts.begin(), starts.end(), NoScore);
        const double* after = backward[i].data();
        for (std::size_t k = 0; k < slots[i].candidates.size(); ++k) {
            const auto length = static_cast<std::size_t>(slots[i].candidates[k].length);
            const double* scores = scoresOf(i, k);
            for (std::size_t s = 0, e = length; e < n; ++s, ++e)
                starts[s] = std::max(starts[s], after[e] + scores[s] - CharacterPenalty);
        }
        spread(starts, backward[i - 1], slots[i - 1], -1);
    }
    // The best candidate and start of each slot: the first start, then the first candidate, of
    // those with the best total.
    std::vector<SlotResult> results(count);
    for (std::size_t i = 0; i < count; ++i) {
        SlotResult& r = results[i];
        r.maxMarginal.assign(slots[i].candidates.size(), NoScore);
        const double* before = forward[i].data();
        const double* after = backward[i].data();
        double best = NoScore;
        std::size_t bestStart = n;
        for (std::size_t k = 0; k < slots[i].candidates.size(); ++k) {
            const auto length = static_cast<std::size_t>(slots[i].candidates[k].length);
            const double* scores = scoresOf(i, k);
            double most = NoScore;
            std::size_t mostStart = n;
            for (std::size_t s = 0, e = length; e < n; ++s, ++e) {
                const double total = before[s] + scores[s] - CharacterPenalty + after[e];
                if (total > most) {
                    most = total;
                    mostStart = s;
                }
            }
            r.maxMarginal[k] = most;
            if (most > best || (most == best && mostStart < bestStart)) {
                best = most;
                bestStart = mostStart;
                r.best = k;
            }
        }
        if (bestStart < n)
            r.start = from + static_cast<int>(bestStart);
    }
    return results;
}

double Median(std::vector<float>& values) {
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A centred moving average over 2 * half + 1 values (fewer at the ends).
std::vector<double> Smooth(std::span<const double> values, std::size_t half) {
    std::vector<double> sums(values.size() + 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        sums[i + 1] = sums[i] + values[i];
    std::vector<double> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t lo = i > half ? i - half : 0;
        const std::size_t hi = std::min(values.size(), i + half + 1);
        out[i] = (sums[hi] - sums[lo]) / static_cast<double>(hi - lo);
    }
    return out;
}

// A frame's characters at the line's dot length and a little slower and faster, since keying
// jitter stretches or squeezes a whole character as well as its elements.
std::vector<Template> Stretched(std::string_view characters, double unit) {
    std::vector<Template> out;
    for (const double stretch : {0.92, 1.0, 1.08}) {
        std::vector<Template> some = Templates(Symbols(characters), unit * stretch);
        out.insert(out.end(), some.begin(), some.end());
    }
    return out;
}

// How far the gaps after places [0, count) stray from their nominal lengths (the middle of their
// usual range) where a decode placed them: the root mean square, in dots.
double GapSpread(const std::vector<Slot>& slots, const std::vector<SlotResult>& placed,
                 std::size_t count, double unit) {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const int gap = placed[i + 1].start - placed[i].start -
                        slots[i].candidates[placed[i].best].length;
        const double off = gap - 0.5 * (slots[i].usualGap[0] + slots[i].usualGap[1]);
        sum += off * off;
    }
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count)) / unit;
}

// The max-marginal of each of the characters, the best of its stretches.
std::vector<double> ByCharacter(const SlotResult& result, const Slot& slot,
                                std::string_view characters) {
    std::vector<double> out(characters.size(), NoScore);
    for (std::size_t k = 0; k < slot.candidates.size(); ++k) {
        const std::size_t c = characters.find(slot.candidates[k].character);
        if (c != std::string_view::npos)
            out[c] = std::max(out[c], result.maxMarginal[k]);
    }
    return out;
}

// Free text that did not pass as a frame must not read as one in the paste box: where the line
// as the text decoder sees it begins with the frame's tag, the tag's "1" becomes '?'.
void KeepFromFrames(DecodedLine& line) {
    const std::u16string text(line.text.begin(), line.text.end());
    const Module1::LineHead head = Module1::ReadLineHead(text);
    if (head.IsFrame()) {
        line.text[head.origin[1]] = '?';
        line.confidence[head.origin[1]] = 0.0F;
    }
}

// log I0(z) for z >= 0 (the modified Bessel function of order zero): a series below 15, the
// asymptotic expansion above.
double LogBesselI0(double z) {
    if (z < 15.0) {
        const double q = 0.25 * z * z;
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 60 && term > 1e-17 * sum; ++k) {
            term *= q / (static_cast<double>(k) * static_cast<double>(k));
            sum += term;
        }
        return std::log(sum);
    }
    const double inverse = 1.0 / (8.0 * z);
    return z - 0.5 * std::log(2.0 * std::numbers::pi * z) +
           std::log1p(inverse * (1.0 + 4.5 * inverse * (1.0 + 25.0 / 3.0 * inverse)));
}

// log of the mean of exp(values).
double LogMeanExp(std::span<const double> values) {
    const double most = *std::max_element(values.begin(), values.end());
    double sum = 0.0;
    for (const double v : values)
        sum += std::exp(v - most);
    return most + std::log(sum / static_cast<double>(values.size()));
}

// log of the sum of exp(values).
double LogSumExp(std::span<const double> values) {
    return LogMeanExp(values) + std::log(static_cast<double>(values.size()));
}

// The lengths a stretch of `length` rows may take where it strays by `jitter` of itself: offsets
// k * step for k in [-reach, reach] rows, each with its log-probability (a Gaussian cut at twice
// its deviation, in steps of about half of it).
struct JitteredLength {
    JitteredLength(int length, double jitter) {
        const double sigma = std::max(0.5, jitter * static_cast<double>(length));
        step = std::max(1, static_cast<int>(std::lround(sigma / 2.0)));
        reach = static_cast<int>(std::ceil(2.0 * sigma / step));
        for (int k = -reach; k <= reach; ++k) {
            const double x = k * step / sigma;
            logPrior.push_back(-0.5 * x * x);
        }
        const double total = LogSumExp(logPrior);
        for (double& v : logPrior)
            v -= total;
    }
    // The most rows the stretch may lengthen by.
    int Most() const { return reach * step; }

    int step = 1, reach = 0;
    std::vector<double> logPrior;
};

// How far the tone's level strays from the one the rows expect (noise: the noise's variance in
// one sample, level: the tone's amplitude, per row), measured on key-down stretches the frame's
// shape knows (its beacon word and tag as the rows placed them): the spread of each stretch's
// amplitude from its sum at the tone about the level expected there, as a share of that level,
// beyond the spread the noise alone gives it, less twice its standard error so that the noise
// does not widen it by chance. Near 0 where the rows' level follows the tone; large where the
// tone fades faster or deeper than that level (smoothed over a second) can follow.
double LevelSpread(const ToneSums& sums, std::span<const std::array<int, 2>> stretches,
                   std::span<const double> noise, std::span<const double> level) {
    if (level.empty())
        return 0.0;
    std::vector<double> excess;
    for (const auto& [a, b] : stretches) {
        const double samples = sums.SamplesOver(a, b);
        if (samples <= 0.0)
            continue;
        const auto r = static_cast<std::size_t>(
            std::clamp((a + b) / 2, 0, static_cast<int>(level.size()) - 1));
        if (level[r] <= 0.0)
            continue;
        const double deviation = (2.0 * std::abs(sums.Over(a, b)) / samples - level[r]) / level[r];
        excess.push_back(deviation * deviation - 2.0 * noise[r] / (samples * level[r] * level[r]));
    }
    if (excess.size() < 3)
        return 0.0;
    const auto count = static_cast<double>(excess.size());
    double mean = 0.0;
    for (const double e : excess)
        mean += e;
    mean /= count;
    double variance = 0.0;
    for (const double e : excess)
        variance += (e - mean) * (e - mean);
    const double error = std::sqrt(variance / count / (count - 1.0));
    return std::sqrt(std::max(0.0, mean - 2.0 * error));
}

// How much the tone's level (per row) swings over rows [a, b): the standard deviation of its
// logarithm; unbounded where there are no rows or a level is not a positive number, so that
// such a frame is never taken as steady.
double LevelSwing(std::span<const double> level, int a, int b) {
    constexpr double Unbounded = std::numeric_limits<double>::infinity();
    const auto from = static_cast<std::size_t>(std::clamp(a, 0, static_cast<int>(level.size())));
    const auto to = static_cast<std::size_t>(std::clamp(b, 0, static_cast<int>(level.size())));
    if (to <= from)
        return Unbounded;
    double sum = 0.0, squares = 0.0;
    for (std::size_t r = from; r < to; ++r) {
        if (!(level[r] > 0.0 && std::isfinite(level[r])))
            return Unbounded;
        const double x = std::log(level[r]);
        sum += x;
        squares += x * x;
    }
    const auto count = static_cast<double>(to - from);
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

// A frame digit's key-down stretches scored from the tone's sums over them (ToneSums): the
// likelihood of the tone at the level expected there against noise alone, each element's phase
// unknown. Each stretch may begin and end up to `flex` rows from its place, as with the rows'
// evidence; here its likelihood is averaged over those placements, not the best of them taken,
// so that a character with more stretches gains nothing from noise for the choice it has.
class ToneEvidence {
  public:
    // noise: the noise's variance in one sample, level: the tone's amplitude, per row, known to
    // within levelSpread of itself (LevelSpread), and taken as known no better than to a tenth
    // of itself unless exactLevel (a frame whose level is steady: SteadyLevel). Stretches are
    // scored once each: those beginning within rows [first, last) and at most `longest` rows long
    // are kept.
    ToneEvidence(const ToneSums& sums, std::vector<double> noise, std::vector<double> level,
                 double levelSpread, bool exactLevel, int flex, int first, int last, int longest)
        : sums_(sums),
          noise_(std::move(noise)),
          level_(std::move(level)),
          levels_(Levels(levelSpread, exactLevel)),
          flex_(flex),
          origin_(first - flex),
          width_(longest + 2 * flex + 1),
          heights_(std::max(0, last - first + 2 * flex)),
          placed_(Cells(), Unknown) {}

    double Score(const Template& t, int start) const {
        double score = 0.0;
        for (const auto& mark : t.marks)
            score += MarkScore(start + mark[0], start + mark[1]);
        return score;
    }

    // Scores of t at every start in [first, last] (out[s - first]) where each of its stretches'
    // lengths and each gap between them strays on its own by `jitter` of its nominal length
    // (JitteredLength): a stretch then lies where the errors before it in the character add up
    // to, which fixed placements within `flex` of the nominal ones cannot follow. Each score is
    // the likelihood averaged over those keyings, worked out from the last stretch back, so that
    // every start is scored in one pass.
    void Chained(const Template& t, int first, int last, double jitter,
                 std::vector<double>& out) const {
        const std::size_t count = t.marks.size();
        // How far stretch i's start may stray from its nominal place: twice the deviation of the
        // errors before it (keyings that stray further are left out).
        std::vector<int> reach(count, 0);
        double variance = 0.0;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const double length = jitter * (t.marks[i][1] - t.marks[i][0]);
            const double gap = jitter * (t.marks[i + 1][0] - t.marks[i][1]);
            variance += length * length + gap * gap;
            reach[i + 1] = static_cast<int>(std::ceil(2.0 * std::sqrt(variance)));
        }
        // after[p - afterFrom]: the score of stretches i + 1 on with stretch i + 1 starting at p.
        std::vector<double> after, here, followed;
        int afterFrom = 0;
        for (std::size_t i = count; i-- > 0;) {
            const int begin = t.marks[i][0], length = t.marks[i][1] - begin;
            const int from = first + begin - reach[i], to = last + begin + reach[i];
            const JitteredLength lengths(length, jitter);
            // followed[e - endFrom]: the score of what follows a stretch i that ends at e.
            const int endFrom = from + length - lengths.Most();
            const int endTo = to + length + lengths.Most();
            followed.assign(static_cast<std::size_t>(endTo - endFrom + 1), 0.0);
            if (i + 1 < count) {
                const int gap = t.marks[i + 1][0] - t.marks[i][1];
                const JitteredLength gaps(gap, jitter);
                for (int e = endFrom; e <= endTo; ++e) {
                    terms_.clear();
                    for (int k = -gaps.reach; k <= gaps.reach; ++k) {
                        const int q = e + gap + k * gaps.step - afterFrom;
                        if (q >= 0 && q < static_cast<int>(after.size()) &&
                            after[static_cast<std::size_t>(q)] != NoScore)
                            terms_.push_back(
                                gaps.logPrior[static_cast<std::size_t>(k + gaps.reach)] +
                                after[static_cast<std::size_t>(q)]);
                    }
                    followed[static_cast<std::size_t>(e - endFrom)] =
                        terms_.empty() ? NoScore : LogSumExp(terms_);
                }
            }
            here.assign(static_cast<std::size_t>(to - from + 1), NoScore);
            for (int p = from; p <= to; ++p) {
                terms_.clear();
                for (int k = -lengths.reach; k <= lengths.reach; ++k) {
                    const int e = p + length + k * lengths.step;
                    const double rest = followed[static_cast<std::size_t>(e - endFrom)];
                    if (e <= p || rest == NoScore)
                        continue;
                    // (Past the last row, nothing: what comes after the rows held is unknown.)
                    terms_.push_back(lengths.logPrior[static_cast<std::size_t>(k + lengths.reach)] +
                                     (p >= Rows() ? 0.0 : Placed(p, e)) + rest);
                }
                if (!terms_.empty())
                    here[static_cast<std::size_t>(p - from)] = LogSumExp(terms_);
            }
            after.swap(here);
            afterFrom = from;
        }
        out.assign(after.begin(), after.end());
    }

  private:
    static constexpr double Unknown = std::numeric_limits<double>::infinity();
    // The levels a stretch's likelihood is averaged over, as shares of the one expected, evenly
    // spaced: 0.8 to 1.2 where the rows' level follows the tone, wider where it strays from it,
    // up to 0.1 to 1.9; the one expected alone where it is known to be exact and no spread is
    // found.
    static std::array<double, 5> Levels(double spread, bool exact) {
        const double step = std::clamp(spread, exact ? 0.0 : 0.1, 0.45);
        std::array<double, 5> out{};
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = 1.0 + (static_cast<double>(k) - 2.0) * step;
        return out;
    }
    std::size_t Cells() const {
        return static_cast<std::size_t>(heights_) * static_cast<std::size_t>(width_);
    }
    int Rows() const { return static_cast<int>(noise_.size()); }
    // The kept score of the stretch of rows [a, b), or null.
    double* Cell(std::vector<double>& cells, int a, int b) const {
        if (a < origin_ || a >= origin_ + heights_ || b - a >= width_)
            return nullptr;
        return &cells[static_cast<std::size_t>(a - origin_) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(b - a)];
    }

    // Rows [a, b); past the last row, nothing (what comes after the rows held is unknown).
    double MarkScore(int a, int b) const {
        if (a >= Rows())
            return 0.0;
        if (marks_.empty())
            marks_.assign(Cells(), Unknown);
        double* kept = Cell(marks_, a, b);
        if (kept != nullptr && *kept != Unknown)
            return *kept;
        values_.clear();
        for (int x = a - flex_; x <= a + flex_; ++x)
            for (int y = std::max(x + 1, b - flex_); y <= b + flex_; ++y)
                values_.push_back(Placed(x, y));
        const double score = LogMeanExp(values_);
        if (kept != nullptr)
            *kept = score;
        return score;
    }
    // One placement, its likelihood averaged over levels around the one expected (the level is
    // known only roughly where the tone fades).
    double Placed(int x, int y) const {
        double* kept = Cell(placed_, x, y);
        if (kept != nullptr && *kept != Unknown)
            return *kept;
        const auto r = static_cast<std::size_t>(std::clamp((x + y) / 2, 0, Rows() - 1));
        const double magnitude = std::abs(sums_.Over(x, y)), samples = sums_.SamplesOver(x, y);
        decltype(levels_) terms{};
        for (std::size_t k = 0; k < levels_.size(); ++k) {
            const double a = level_[r] * levels_[k];
            terms[k] = LogBesselI0(a * magnitude / noise_[r]) - samples * a * a / (4.0 * noise_[r]);
        }
        const double score = LogMeanExp(terms);
        if (kept != nullptr)
            *kept = score;
        return score;
    }

    const ToneSums& sums_;
    std::vector<double> noise_, level_;
    std::array<double, 5> levels_;
    int flex_, origin_, width_, heights_;
    mutable std::vector<double> marks_, placed_, values_, terms_;
};

class ChunkWork {
  public:
    // unitAbout: the dot length in rows where another decode of the stretch found it (0: not
    // known), so that only the lengths close to it are tried.
    ChunkWork(const ChunkRows& chunk, const ChunkRows* slow, const DecoderOptions& options,
              double unitAbout = 0.0)
        : chunk_(chunk),
          slow_(slow),
          options_(options),
          unitAbout_(unitAbout),
          rows_(chunk.bins == 0 ? 0 : chunk.power.size() / chunk.bins) {}

    // split: decode each line of the chunk again on its own, at its own speed.
    std::vector<ChunkLine> Run(bool split);

  private:
    float Power(std::size_t row, std::size_t bin) const {
        return chunk_.power[row * chunk_.bins + bin];
    }
    double Hz(std::size_t bin) const {
        return chunk_.firstBinHz + static_cast<double>(bin) * chunk_.binSpacingHz;
    }
    std::size_t Rows(double seconds) const {
        return static_cast<std::size_t>(std::max(1.0, seconds / chunk_.hopSeconds));
    }
    void FindTone();
    void MeasureNoise();
    void FirstLevels();
    void LevelsFromMarks(const std::vector<Placed>& characters,
                         const std::vector<Template>& templates);
    std::vector<double> Likelihoods() const;
    // The best free decode over the dot lengths tried, with its dot length and evidence.
    FreeDecode BestFree(std::span<const double> llr, double& unit,
                        std::unique_ptr<Evidence>& evidence) const;
    std::vector<std::span<const Placed>> Lines(const FreeDecode& decode, double unit) const;
    void WriteLines(const Evidence& evidence, const FreeDecode& decode, double unit,
                    std::vector<ChunkLine>& out) const;
    bool TryFrame(const Evidence& evidence, std::span<const Placed> line, double unit,
                  DecodedLine& out) const;
    // The frame's places decoded again with its digits' candidates scored by the tone's sums
    // over their key-down stretches (ToneSums), the digits' places from `digits` on, near
    // where the rows' evidence put them (found); the other places keep their tables. evenKeying:
    // the frame's known part is keyed evenly (RegularGaps). None without the audio under the
    // rows.
    std::optional<ToneReading> ReadDigits(const std::vector<Slot>& slots,
                                          std::span<const std::vector<double>* const> tables,
                                          std::size_t digits, const std::vector<SlotResult>& found,
                                          int from, int to, double unit, bool evenKeying) const;
    std::vector<std::span<const Placed>> SplitForFrames(const Evidence& evidence,
                                                        std::span<const Placed> line,
                                                        double unit) const;

    // The slow spectrum's rows of the same stretch, the chunk's rows mapped onto them (the
    // stretch's rows from..to), and its lines' rows mapped back.
    ChunkRows SlowPart(std::size_t from, std::size_t to) const;
    std::vector<ChunkLine> DecodeSlow(double unit) const;

    const ChunkRows& chunk_;
    const ChunkRows* slow_;  // or none
    const DecoderOptions& options_;
    double unitAbout_;
    std::size_t rows_;
    std::size_t lo_ = 0, hi_ = 0;  // bins of 300..1500 Hz
    std::size_t tone_ = 0;
    std::vector<std::size_t> toneBin_;  // per row
    std::vector<double> amplitude_;     // per row, at the tone
    std::vector<double> noiseMean_, noiseScale_, markLevel_;
};

void ChunkWork::FindTone() {
    while (lo_ < chunk_.bins && Hz(lo_) < Lowest)
        ++lo_;
    hi_ = lo_;
    while (hi_ + 1 < chunk_.bins && Hz(hi_ + 1) <= Highest)
        ++hi_;
    std::vector<double> total(chunk_.bins, 0.0);
    for (std::size_t r = 0; r < rows_; ++r)
        for (std::size_t b = 0; b < chunk_.bins; ++b)
            total[b] += Power(r, b);
    // The search: the whole band, or around the tone the operator picked.
    std::size_t searchLo = lo_, searchHi = hi_;
    if (options_.followHz > 0.0) {
        while (searchLo < hi_ && Hz(searchLo) < options_.followHz - FollowReachHz)
            ++searchLo;
        while (searchHi > searchLo && Hz(searchHi) > options_.followHz + FollowReachHz)
            --searchHi;
    }
    tone_ = searchLo;
    for (std::size_t b = searchLo; b <= searchHi; ++b)
        if (total[b] > total[tone_])
            tone_ = b;
    // Drift: each second takes the strongest of the tone's neighbours over the four seconds
    // around it.
    const std::size_t block = Rows(1.0);
    const std::size_t reach =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(6.0 / chunk_.binSpacingHz)));
    const std::size_t first = std::max(lo_, tone_ > reach ? tone_ - reach : 0);
    const std::size_t last = std::min(hi_, tone_ + reach);
    toneBin_.assign(rows_, tone_);
    for (std::size_t start = 0; start < rows_; start += block) {
        const std::size_t from = start > 2 * block ? start - 2 * block : 0;
        const std::size_t to = std::min(rows_, start + 3 * block);
        std::size_t bestBin = tone_;
        double bestPower = -1.0;
        for (std::size_t b = first; b <= last; ++b) {
            double sum = 0.0;
            for (std::size_t r = from; r < to; ++r)
                sum += Power(r, b);
            if (sum > bestPower) {
                bestPower = sum;
                bestBin = b;
            }
        }
        for (std::size_t r = start; r < std::min(rows_, start + block); ++r)
            toneBin_[r] = bestBin;
    }
    amplitude_.resize(rows_);
    for (std::size_t r = 0; r < rows_; ++r)
        amplitude_[r] = std::sqrt(static_cast<double>(Power(r, toneBin_[r])));
}

void ChunkWork::MeasureNoise() {
    // The median power of the bins away from the tone; a bin of noise alone has exponentially
    // distributed power, whose median is ln 2 times its mean, and a Rayleigh amplitude.
    const std::size_t guard = static_cast<std::size_t>(std::ceil(60.0 / chunk_.binSpacingHz));
    std::vector<double> mean(rows_);
    std::vector<float> others;
    for (std::size_t r = 0; r < rows_; ++r) {
        others.clear();
        for (std::size_t b = lo_; b <= hi_; ++b)
            if (b + guard < toneBin_[r] || b > toneBin_[r] + guard)
                others.push_back(Power(r, b));
        mean[r] = Median(others) / std::numbers::ln2;
    }
    mean = Smooth(mean, Rows(0.5));
    // Audio without noise (generated, or digital silence) still gets a floor, 50 dB under the
    // loudest tone, so that the likelihoods stay finite and sane.
    const double peak = *std::max_element(amplitude_.begin(), amplitude_.end());
    const double floor = std::max(1e-20, 1e-5 * peak * peak);
    for (double& m : mean)
        m = std::max(m, floor);
    noiseMean_.resize(rows_);
    noiseScale_.resize(rows_);
    for (std::size_t r = 0; r < rows_; ++r) {
        const double scale = std::sqrt(std::max(mean[r], 1e-30));
        noiseScale_[r] = scale / std::numbers::sqrt2;
        noiseMean_[r] = 0.886 * scale;
    }
}

void ChunkWork::FirstLevels() {
    // The key-down level: the mean of the loudest 40 % of the amplitudes within two seconds.
    const std::size_t block = Rows(0.25);
    const std::size_t reach = 4;
    const std::size_t blocks = (rows_ + block - 1) / block;
    markLevel_.assign(rows_, 0.0);
    std::vector<double> values;
    for (std::size_t k = 0; k < blocks; ++k) {
        const std::size_t from = (k > reach ? k - reach : 0) * block;
        const std::size_t to = std::min(rows_, (k + reach + 1) * block);
        values.assign(amplitude_.begin() + static_cast<long>(from),
                      amplitude_.begin() + static_cast<long>(to));
        const auto cut = values.begin() + static_cast<long>(values.size() * 6 / 10);
        std::nth_element(values.begin(), cut, values.end());
        double sum = 0.0;
        for (auto it = cut; it != values.end(); ++it)
            sum += *it;
        const double level = sum / static_cast<double>(values.end() - cut);
        for (std::size_t r = k * block; r < std::min(rows_, (k + 1) * block); ++r)
            markLevel_[r] = level;
    }
}

void ChunkWork::LevelsFromMarks(const std::vector<Placed>& characters,
                                const std::vector<Template>& templates) {
    // The tone's amplitude from the mean power of the rows decoded as key down, well inside their
    // marks, less the noise's, within about half a second; where few marks are near, the first
    // estimate stays.
    std::vector<double> sum(rows_, 0.0), count(rows_, 0.0);
    for (const Placed& p : characters) {
        const auto t = std::find_if(templates.begin(), templates.end(),
                                    [&p](const Template& x) { return x.character == p.character; });
        if (t == templates.end())
            continue;
        for (const auto& mark : t->marks)
            for (int r = p.start + mark[0] + 1; r < p.start + mark[1] - 1; ++r)
                if (r >= 0 && static_cast<std::size_t>(r) < rows_) {
                    const double x = amplitude_[static_cast<std::size_t>(r)];
                    sum[static_cast<std::size_t>(r)] += x * x;
                    count[static_cast<std::size_t>(r)] += 1.0;
                }
    }
    const std::size_t half = Rows(0.5);
    const std::vector<double> s = Smooth(sum, half), c = Smooth(count, half);
    const double enough = 4.0 / static_cast<double>(2 * half + 1);
    for (std::size_t r = 0; r < rows_; ++r) {
        if (c[r] <= 0.0)
            continue;
        // The tone's power is the rows' less the noise's.
        const double noise = 2.0 * noiseScale_[r] * noiseScale_[r];
        const double measured = std::sqrt(std::max(0.1 * noise, s[r] / c[r] - noise));
        const double weight = std::min(1.0, c[r] / enough);
        markLevel_[r] = weight * measured + (1.0 - weight) * markLevel_[r];
    }
}

std::vector<double> ChunkWork::Likelihoods() const {
    // Key up: the Rayleigh amplitude of noise alone. Key down: the Rician amplitude of the tone
    // in that noise, averaged over key-down levels from 0.6 to 1.4 times the one estimated, for
    // the level is only known roughly where it fades. Rows overlap, so each
    // counts for its share of an independent sample.
    constexpr std::array<double, 5> Levels{0.6, 0.8, 1.0, 1.2, 1.4};
    std::vector<double> llr(rows_);
    const double share = 1.0 / chunk_.hopsPerIndependentSample;
    for (std::size_t r = 0; r < rows_; ++r) {
        const double s2 = noiseScale_[r] * noiseScale_[r];
        const double mark = std::max(markLevel_[r], 0.5 * noiseScale_[r]);
        const double x = amplitude_[r];
        std::array<double, Levels.size()> terms{};
        for (std::size_t k = 0; k < Levels.size(); ++k) {
            const double a = mark * Levels[k];
            terms[k] = LogBesselI0(x * a / s2) - a * a / (2.0 * s2);
        }
        const double ratio = LogMeanExp(terms);
        llr[r] = std::clamp(ratio * share, -RowLimit, RowLimit);
    }
    return llr;
}

FreeDecode ChunkWork::BestFree(std::span<const double> llr, double& unit,
                               std::unique_ptr<Evidence>& evidence) const {
    // The dot length is chosen by the decode itself: the one whose best text is the most
    // likely, over a coarse grid around the estimate and then a fine one around the best.
    FreeDecode best;
    double bestUnit = unit;
    const auto tryUnit = [&](double u) {
        auto candidate = std::make_unique<Evidence>(llr, Flex(u));
        const std::vector<Template> templates = Templates(MorseAlphabet(), u);
        FreeDecode decode = DecodeFree(*candidate, templates, 0, candidate->Rows(),
                                       static_cast<int>(std::lround(2.0 * u)));
        if (decode.score > best.score) {
            best = std::move(decode);
            bestUnit = u;
            evidence = std::move(candidate);
        }
    };
    const double fastest = 1.2 / 32.0 / chunk_.hopSeconds;
    const double slowest = 1.2 / 9.0 / chunk_.hopSeconds;
    if (unit > 0.0) {  // known from a first decode
        tryUnit(unit);
        return best;
    }
    // The coarse search on rows taken in pairs, at half the cost, unless the length is known
    // roughly.
    std::vector<double> pairs(unitAbout_ > 0.0 ? 0 : llr.size() / 2);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = llr[2 * i] + llr[2 * i + 1];
    double centre = unitAbout_ > 0.0 ? unitAbout_ : fastest, bestCoarse = NoScore;
    for (double u = fastest; unitAbout_ <= 0.0 && u <= slowest; u *= 1.15) {
        const Evidence coarse(pairs, Flex(u / 2.0));
        const double score = DecodeFree(coarse, Templates(MorseAlphabet(), u / 2.0), 0,
                                        coarse.Rows(), static_cast<int>(std::lround(u)))
                                 .score;
        if (score > bestCoarse) {
            bestCoarse = score;
            centre = u;
        }
    }
    for (const double factor : {0.9, 0.95, 1.0, 1.05, 1.1})
        tryUnit(centre * factor);
    unit = bestUnit;
    return best;
}

std::vector<ChunkLine> ChunkWork::Run(bool split) {
    std::vector<ChunkLine> out;
    if (rows_ < Rows(0.3) || chunk_.bins == 0)
        return out;
    FindTone();
    if (hi_ <= lo_)
        return out;
    MeasureNoise();
    FirstLevels();
    std::vector<double> llr = Likelihoods();
    double unit = 0.0;
    std::unique_ptr<Evidence> evidence;
    FreeDecode decode = BestFree(llr, unit, evidence);
    if (split) {
        // Transmissions in one chunk may each have a speed (and a level) of their own: each
        // line found is decoded again from the rows around it, halfway to its neighbours.
        // Lines close together that make at most a frame's length are one stretch, so that a
        // frame a fade cut in two stays whole.
        std::vector<std::array<int, 2>> spans;
        for (const std::span<const Placed> line : Lines(decode, unit)) {
            const std::array<int, 2> span{line.front().start, line.back().end};
            if (!spans.empty() && span[0] - spans.back()[1] < 2.0 / chunk_.hopSeconds &&
                span[1] - spans.back()[0] <= MostFrame * unit)
                spans.back()[1] = span[1];
            else
                spans.push_back(span);
        }
        if (spans.size() > 1) {
            for (std::size_t k = 0; k < spans.size(); ++k) {
                const auto lo =
                    static_cast<std::size_t>(k == 0 ? 0 : (spans[k - 1][1] + spans[k][0]) / 2);
                const auto hi = k + 1 == spans.size()
                                    ? rows_
                                    : static_cast<std::size_t>((spans[k][1] + spans[k + 1][0]) / 2);
                ChunkRows part = chunk_;
                part.power = chunk_.power.subspan(lo * chunk_.bins, (hi - lo) * chunk_.bins);
                part.firstRowSeconds =
                    chunk_.firstRowSeconds + static_cast<double>(lo) * chunk_.hopSeconds;
                const ChunkRows slowPart = slow_ ? SlowPart(lo, hi) : ChunkRows{};
                for (ChunkLine& line :
                     ChunkWork(part, slow_ ? &slowPart : nullptr, options_).Run(false)) {
                    line.firstRow += lo;
                    line.lastRow += lo;
                    out.push_back(std::move(line));
                }
            }
            return out;
        }
    }
    // Slow keying is decoded again from the slow spectrum, whose longer windows hear a weak tone
    // better and are still short of its elements and gaps.
    if (slow_ != nullptr && unit * chunk_.hopSeconds >= SlowDotSeconds)
        return DecodeSlow(unit);
    LevelsFromMarks(decode.characters, Templates(MorseAlphabet(), unit));
    llr = Likelihoods();
    decode = BestFree(llr, unit, evidence);
    WriteLines(*evidence, decode, unit, out);
    return out;
}

ChunkRows ChunkWork::SlowPart(std::size_t from, std::size_t to) const {
    const double begin = chunk_.firstRowSeconds + static_cast<double>(from) * chunk_.hopSeconds;
    const double end = chunk_.firstRowSeconds + static_cast<double>(to) * chunk_.hopSeconds;
    const std::size_t rows = slow_->bins == 0 ? 0 : slow_->power.size() / slow_->bins;
    const auto row = [&](double seconds) {
        const double r = std::ceil((seconds - slow_->firstRowSeconds) / slow_->hopSeconds);
        return static_cast<std::size_t>(std::clamp(r, 0.0, static_cast<double>(rows)));
    };
    const std::size_t first = row(begin), last = std::max(first, row(end));
    ChunkRows part = *slow_;
    part.power = slow_->power.subspan(first * slow_->bins, (last - first) * slow_->bins);
    part.firstRowSeconds = slow_->firstRowSeconds + static_cast<double>(first) * slow_->hopSeconds;
    return part;
}

std::vector<ChunkLine> ChunkWork::DecodeSlow(double unit) const {
    std::vector<ChunkLine> lines =
        ChunkWork(*slow_, nullptr, options_, unit * chunk_.hopSeconds / slow_->hopSeconds)
            .Run(false);
    const auto toRow = [&](std::size_t slowRow) {
        const double seconds =
            slow_->firstRowSeconds + static_cast<double>(slowRow) * slow_->hopSeconds;
        const double r = std::round((seconds - chunk_.firstRowSeconds) / chunk_.hopSeconds);
        return static_cast<std::size_t>(std::clamp(r, 0.0, static_cast<double>(rows_)));
    };
    for (ChunkLine& line : lines) {
        line.firstRow = toRow(line.firstRow);
        line.lastRow = toRow(line.lastRow);
    }
    return lines;
}

std::vector<std::span<const Placed>> ChunkWork::Lines(const FreeDecode& decode, double unit) const {
    // Runs of characters without a long gap; a run with too little evidence is no transmission.
    // A word at either end of a run, a word gap away from the rest, must have that evidence of
    // its own: a burst of noise just before or after a transmission is no word of it.
    const auto& chars = decode.characters;
    const double lineGap = std::max(14.0 * unit, 1.0 / chunk_.hopSeconds);
    const double wordGap = 5.0 * unit;
    constexpr double LeastLineEvidence = 10.0;
    const auto evidenceOf = [&chars](std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t k = from; k < to; ++k)
            sum += chars[k].score - CharacterPenalty;
        return sum;
    };
    std::vector<std::span<const Placed>> lines;
    std::size_t first = 0;
    for (std::size_t i = 1; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i].start - chars[i - 1].end < lineGap)
            continue;
        std::size_t from = first, to = i;
        for (std::size_t k = from + 1; k < to; ++k) {
            if (chars[k].start - chars[k - 1].end < wordGap)
                continue;
            if (evidenceOf(from, k) < LeastLineEvidence)
                from = k;
            break;
        }
        for (std::size_t k = to - 1; k > from; --k) {
            if (chars[k].start - chars[k - 1].end < wordGap)
                continue;
            if (evidenceOf(k, to) < LeastLineEvidence)
                to = k;
            break;
        }
        if (evidenceOf(from, to) >= LeastLineEvidence)
            lines.emplace_back(chars.data() + from, to - from);
        first = i;
    }
    return lines;
}

void ChunkWork::WriteLines(const Evidence& evidence, const FreeDecode& decode, double unit,
                           std::vector<ChunkLine>& out) const {
    std::vector<std::span<const Placed>> lines;
    for (const std::span<const Placed> line : Lines(decode, unit)) {
        const std::vector<std::span<const Placed>> parts = SplitForFrames(evidence, line, unit);
        lines.insert(lines.end(), parts.begin(), parts.end());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DecodedLine decoded;
        decoded.toneHz = Hz(tone_);
        decoded.wordsPerMinute = 1.2 / (unit * chunk_.hopSeconds);
        const auto rowsOf = [](std::span<const Placed> line) {
            return std::pair(static_cast<std::size_t>(std::max(0, line.front().start)),
                             static_cast<std::size_t>(std::max(0, line.back().end)));
        };
        // A deep fade can open a long gap inside a frame: the line and the next together are
        // tried first.
        if (i + 1 < lines.size() &&
            lines[i + 1].front().start - lines[i].back().end < 3.0 / chunk_.hopSeconds) {
            const std::span<const Placed> joined(lines[i].data(),
                                                 lines[i].size() + lines[i + 1].size());
            if (TryFrame(evidence, joined, unit, decoded)) {
                const auto [firstRow, lastRow] = rowsOf(joined);
                out.push_back({std::move(decoded), firstRow, lastRow});
                ++i;
                continue;
            }
        }
        if (TryFrame(evidence, lines[i], unit, decoded)) {
            const auto [firstRow, lastRow] = rowsOf(lines[i]);
            out.push_back({std::move(decoded), firstRow, lastRow});
            continue;
        }
        const std::span<const Placed> line = lines[i];
        decoded.seconds = chunk_.firstRowSeconds + line.front().start * chunk_.hopSeconds;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (k > 0 && line[k].start - line[k - 1].end >= 5.0 * unit) {
                decoded.text += ' ';
                decoded.confidence.push_back(1.0F);
            }
            decoded.text += line[k].character;
            decoded.confidence.push_back(line[k].confidence);
        }
        KeepFromFrames(decoded);
        const auto [firstRow, lastRow] = rowsOf(line);
        out.push_back({std::move(decoded), firstRow, lastRow});
    }
}

std::vector<std::span<const Placed>> ChunkWork::SplitForFrames(const Evidence& evidence,
                                                               std::span<const Placed> line,
                                                               double unit) const {
    // Characters read from the noise between two frames (or a frame and chatter) can run them
    // into one line too long to be a frame: such a line is cut at its longest gap, and the
    // parts kept where one of them is a frame.
    if (line.size() < 2 || line.back().end - line.front().start <= (MostFrame + NoiseAround) * unit)
        return {line};
    std::size_t cut = 1;
    for (std::size_t k = 1; k < line.size(); ++k)
        if (line[k].start - line[k - 1].end > line[cut].start - line[cut - 1].end)
            cut = k;
    std::vector<std::span<const Placed>> parts = SplitForFrames(evidence, line.first(cut), unit);
    const std::vector<std::span<const Placed>> rest =
        SplitForFrames(evidence, line.subspan(cut), unit);
    parts.insert(parts.end(), rest.begin(), rest.end());
    DecodedLine probe;
    for (const std::span<const Placed> part : parts)
        if (TryFrame(evidence, part, unit, probe))
            return parts;
    return {line};
}

std::optional<ToneReading> ChunkWork::ReadDigits(const std::vector<Slot>& slots,
                                                 std::span<const std::vector<double>* const> tables,
                                                 std::size_t digits,
                                                 const std::vector<SlotResult>& found, int from,
                                                 int to, double unit, bool evenKeying) const {
    const int rows = static_cast<int>(rows_);
    if (chunk_.audio.empty() || chunk_.windowSamples == 0 || chunk_.audioRate <= 0.0 || rows == 0)
        return std::nullopt;
    // The tone: where the frame's key-down stretches, as the rows' evidence placed them, sum up
    // strongest, within about half a bin of the one the rows followed at the frame's middle,
    // drifting by up to MostDrift.
    std::vector<std::array<int, 2>> stretches;
    std::size_t known = 0;  // the stretches before the digits
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (const auto& mark : slots[i].candidates[found[i].best].marks) {
            stretches.push_back({found[i].start + mark[0], found[i].start + mark[1]});
            known += i < digits ? 1 : 0;
        }
    const auto middle = static_cast<std::size_t>(
        std::clamp((found.front().start + found.back().start) / 2, 0, rows - 1));
    const int first = std::clamp(from, 0, rows), last = std::clamp(to, first, rows);
    ToneSums sums(chunk_, first, last, Hz(toneBin_[middle]));
    sums.Refine(stretches, 0.6 * chunk_.binSpacingHz, MostDrift);

    // The noise's variance in a sample and the tone's amplitude, from the rows' levels (the
    // window's taper sums to half its length, its square to 3/8 of it).
    const double window = static_cast<double>(chunk_.windowSamples);
    std::vector<double> noise(rows_), level(rows_);
    for (std::size_t r = 0; r < rows_; ++r) {
        noise[r] = 2.0 * noiseScale_[r] * noiseScale_[r] / (0.375 * window);
        level[r] = 4.0 * std::max(markLevel_[r], 0.5 * noiseScale_[r]) / window;
    }
    const std::vector<Template>& candidates = slots[digits].candidates;
    int longest = 0;
    for (const Template& t : candidates)
        for (const auto& mark : t.marks)
            longest = std::max(longest, mark[1] - mark[0]);
    const int lo = std::max(from, found[digits].start - static_cast<int>(std::lround(4.0 * unit)));
    const int hi = std::min(to, found.back().start + static_cast<int>(std::lround(4.0 * unit)));
    const double spread = LevelSpread(sums, std::span(stretches).first(known), noise, level);
    const int frameEnd = found.back().start + slots.back().candidates[found.back().best].length;
    const bool steady = LevelSwing(level, found.front().start, frameEnd) <= SteadyLevel;
    const bool chained = steady && !evenKeying;
    // For the chained reading, the digits at the line's own dot length (a character keyed a
    // little slower or faster as a whole is one its stretches' errors add up to).
    std::vector<Template> plain;
    if (chained) {
        std::string characters;
        for (const Template& t : candidates)
            if (characters.find(t.character) == std::string::npos)
                characters += t.character;
        plain = Templates(Symbols(characters), unit);
        for (const Template& t : plain)
            for (const auto& mark : t.marks) {
                const JitteredLength lengths(mark[1] - mark[0], KeyingJitter);
                longest = std::max(longest, mark[1] - mark[0] + lengths.Most());
            }
    }
    const ToneEvidence tone(sums, std::move(noise), std::move(level), spread, steady, Flex(unit),
                            lo, hi + static_cast<int>(std::lround(22.0 * unit)), longest);

    const auto n = static_cast<std::size_t>(to - from + 1);
    std::vector<double> table(candidates.size() * n, NoScore);
    if (chained) {
        // Each digit near where the rows' evidence put it; the stretched forms of a character
        // share its score.
        std::vector<std::array<int, 2>> near;
        const auto reach = static_cast<int>(std::lround(ChainedReach * unit));
        for (std::size_t i = digits; i < slots.size(); ++i) {
            const int a = std::max(lo, found[i].start - reach);
            const int b = std::min(hi, found[i].start + reach);
            if (!near.empty() && a <= near.back()[1] + 1)
                near.back()[1] = std::max(near.back()[1], b);
            else
                near.push_back({a, b});
        }
        std::vector<double> scores;
        for (const Template& t : plain)
            for (const auto& [a, b] : near) {
                tone.Chained(t, a, b, KeyingJitter, scores);
                for (std::size_t k = 0; k < candidates.size(); ++k)
                    if (candidates[k].character == t.character)
                        std::copy(scores.begin(), scores.end(),
                                  table.begin() + static_cast<std::ptrdiff_t>(
                                                      k * n + static_cast<std::size_t>(a - from)));
            }
    } else {
        // Every candidate at every start from a little before the first digit the rows'
        // evidence found to a little after the last.
        for (int t = lo; t <= hi; ++t)
            for (std::size_t k = 0; k < candidates.size(); ++k)
                table[k * n + static_cast<std::size_t>(t - from)] = tone.Score(candidates[k], t);
    }
    std::vector<const std::vector<double>*> own(tables.begin(), tables.end());
    for (std::size_t i = digits; i < slots.size(); ++i)
        own[i] = &table;
    return ToneReading{DecodeSlots(slots, own, from, to),
                       chained ? ChainedSharpness : ToneSharpness,
                       chained ? ChainedAgreeingTone : AgreeingTone};
}

bool ChunkWork::TryFrame(const Evidence& evidence, std::span<const Placed> line, double unit,
                         DecodedLine& out) const {
    // Too short or too long a line to be a frame: no need to try. (A frame's line may carry a
    // few characters read from the noise before or after it.)
    const double units = (line.back().end - line.front().start) / unit;
    if (units < 60.0 || units > MostFrame + NoiseAround)
        return false;
    const int reach = static_cast<int>(std::lround(12.0 * unit));
    const int from = std::max(0, line.front().start - reach);
    // To the end of the longest frame from the line's start at least, so that the frame's
    // digits cannot slip onto other characters and leave the line's last marks unexplained;
    // past the rows held if need be (a stretch cut short where the tone faded, or the end of a
    // recording), where every character scores nothing: digits the rows do not hold stay
    // undecided, where the rows' end alone would leave room for Es only and read them for sure.
    const int to = std::max(line.back().end + reach,
                            from + static_cast<int>(std::lround(LongestFrame * unit)));
    // The frame's shape, each place with the gap after it; the place after "S" may hold any
    // character, so that "1" has to win it.
    const auto gap = [unit](double n) { return static_cast<int>(std::lround(n * unit)); };
    std::vector<Slot> slots;
    const auto makeSlot = [&](std::vector<Template> candidates, const GapRange& after) {
        return Slot{std::move(candidates),
                    gap(after.least),
                    gap(after.most),
                    {gap(after.usualLeast), gap(after.usualMost)}};
    };
    const auto add = [&](std::string_view characters, const GapRange& after) {
        slots.push_back(makeSlot(Stretched(characters, unit), after));
    };
    const std::string_view word = "KORVANTEL";
    for (std::size_t i = 0; i < word.size(); ++i)
        add(word.substr(i, 1), i + 1 < word.size() ? CharacterGap : WordGap);
    add("S", CharacterGap);
    std::string all;
    for (const MorseSymbol& symbol : MorseAlphabet())
        all += symbol.character;
    // (Every character, stretched as the digits are: a fair contest for the tag, which keying
    // jitter would otherwise split into shorter characters.)
    slots.push_back(makeSlot(Stretched(all, unit), WordGap));
    const std::string_view hex = "0123456789ABCDEF";
    for (int byte = 0; byte < 3; ++byte) {
        add(hex, CharacterGap);
        add(hex, WordGap);
    }
    const std::size_t tagSlot = word.size() + 1;
    // (The tag's table of every character is needed for this decode only: it is the largest.)
    SlotTables known(evidence, from, to);
    std::vector<const std::vector<double>*> tables;
    std::vector<SlotResult> shape;
    {
        const std::vector<double> anyTag =
            ScoreTable(evidence, slots[tagSlot].candidates, from, to);
        for (std::size_t i = 0; i < slots.size(); ++i)
            tables.push_back(i == tagSlot ? &anyTag : known.For(slots[i].candidates));
        shape = DecodeSlots(slots, tables, from, to);
        tables[tagSlot] = nullptr;
    }
    // The free text's evidence over the stretch the frame takes (noise read as characters
    // before or after it is no reason to doubt it).
    const int frameStart = shape.front().start;
    const int frameEnd = shape.back().start + slots.back().candidates.back().length;
    double freeScore = 0.0;
    for (const Placed& p : line)
        if (p.end > frameStart && p.start < frameEnd)
            freeScore += p.score - CharacterPenalty;

    const std::vector<double> tag = ByCharacter(shape[tagSlot], slots[tagSlot], all);
    const std::size_t one = all.find('1');
    double otherBest = NoScore;
    for (std::size_t k = 0; k < tag.size(); ++k)
        if (k != one)
            otherBest = std::max(otherBest, tag[k]);
    const double frameScore = tag[one];
    if (frameScore == NoScore)
        return false;
    // The frame must explain the line about as well as free text does, and "1" must beat every
    // other character after "S" clearly.
    // (Free text fits jittered keying better by splitting characters, so the margin grows
    // with the evidence of the line.)
    const double fitMargin = std::max(8.0, 0.1 * freeScore);
    constexpr double TagMargin = 3.0;
    if (freeScore - frameScore > fitMargin || frameScore - otherBest < TagMargin)
        return false;

    const bool evenKeying = GapSpread(slots, shape, tagSlot, unit) <= RegularGaps;
    if (evenKeying)
        for (Slot& slot : slots)
            slot.offGapCost = RegularOffGapCost;
    // The digits, among the frames alone: with "1" after "S".
    slots[tagSlot].candidates = Stretched("1", unit);
    tables[tagSlot] = known.For(slots[tagSlot].candidates);
    const std::vector<SlotResult> placed = DecodeSlots(slots, tables, from, to);
    const std::optional<ToneReading> tone =
        ReadDigits(slots, tables, tagSlot + 1, placed, from, to, unit, evenKeying);
    const std::vector<SlotResult>& results = tone ? tone->places : placed;

    out.frame = true;
    out.seconds = chunk_.firstRowSeconds + results[0].start * chunk_.hopSeconds;
    out.text = "KORVANTEL S1";
    out.confidence.assign(out.text.size(), 1.0F);
    std::vector<long> queue;
    for (std::size_t d = 0; d < 6; ++d) {
        const std::size_t i = tagSlot + 1 + d;
        const Slot& slot = slots[i];
        // A decode's best digit here and its posterior.
        const auto reading = [&](const SlotResult& result, double sharpness) {
            const std::vector<double> m = ByCharacter(result, slot, hex);
            const auto best =
                static_cast<std::size_t>(std::max_element(m.begin(), m.end()) - m.begin());
            return std::pair(best, PosteriorOfBest(m, best, sharpness));
        };
        auto [best, posterior] = reading(results[i], tone ? tone->sharpness : DigitSharpness);
        if (d % 2 == 0) {
            out.text += ' ';
            out.confidence.push_back(1.0F);
        }
        const Template& chosen = slot.candidates[results[i].best];
        const int start = results[i].start;
        bool read = posterior >= options_.digitConfidence && evidence.Heard(chosen, start);
        // The rows' reading: where it is sure of the same digit, that is enough; where it is
        // sure of another, neither reading is.
        const auto [rowBest, rowPosterior] = reading(placed[i], DigitSharpness);
        if (tone && rowPosterior >= options_.digitConfidence) {
            if (rowBest != best) {
                read = false;
            } else if (!read && posterior >= tone->agreeing &&
                       evidence.Heard(slot.candidates[placed[i].best], placed[i].start)) {
                read = true;
                posterior = rowPosterior;
            }
        }
        if (read) {
            // The loose reading, between the characters either side (the last digit's up to 22
            // dots from its start: the longest digit, 19 dots, keyed slowly).
            const Template& before = slots[i - 1].candidates[results[i - 1].best];
            const int first = results[i - 1].start + before.length + slots[i - 1].minGap / 2;
            const int end = i + 1 < slots.size()
                                ? results[i + 1].start - slot.minGap / 2
                                : start + static_cast<int>(std::lround(22.0 * unit));
            const int last =
                std::max(first, std::min(end, start + static_cast<int>(std::lround(3.0 * unit))));
            std::array<double, 16> loose{};
            for (std::size_t h = 0; h < hex.size(); ++h)
                loose[h] = LooseScore(evidence, MorseCode(hex[h]), unit, first, last, end, queue);
            const auto other = static_cast<std::size_t>(
                std::max_element(loose.begin(), loose.end()) - loose.begin());
            read = other == best || PosteriorOfBest(loose, other) < SureOfAnother;
        }
        out.text += read ? hex[best] : '?';
        out.confidence.push_back(static_cast<float>(posterior));
    }
    return true;
}

}  // namespace

std::vector<ChunkLine> DecodeChunk(const ChunkRows& chunk, const ChunkRows* slow,
                                   const DecoderOptions& options) {
    ChunkWork work(chunk, slow, options);
    return work.Run(true);
}

}  // namespace cw
