// Writes a file of one of the benchmark's kinds, the same bytes on every run.
//   make_bench_data random|same|bitmap|text SIZE_IN_MIB FILE
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A 1-bit picture stored a byte per pixel: mostly black and white, some grey, runs of 8 on average.
void FillBitmap(std::vector<std::uint8_t>& block, std::mt19937_64& random, std::uint8_t& value, std::uint64_t& left)
{
    // The distribution counts failures before a success of chance 1/8, 7 on average; the 1 added
    // below makes the mean run 8 and keeps each run at least one byte long.
    std::geometric_distribution<std::uint64_t> extra(1.0 / 8.0);
    for (auto& b : block) {
        // value and left belong to the caller, so a run cut off by the end of one block goes on in
        // the next.
        if (left == 0) {
            const std::uint64_t pick = random() % 16;
            // One pick in 16 gives grey; otherwise black turns white, and white or grey turns
            // black. Only grey can follow itself, which joins two runs into a longer one.
            value = pick == 0 ? 0x80 : (value == 0x00 ? 0xFF : 0x00);
            left = 1 + extra(random);
        }
        b = value;
        --left;
    }
}

// Words of English-like text with a skewed choice, sentences and lines.
void FillText(std::vector<std::uint8_t>& block, std::mt19937_64& random, std::string& carry)
{
    static const char* const kWords[] = {
        "the",    "of",     "and",    "a",          "to",          "in",       "is",        "you",   "that",   "it",
        "he",     "was",    "for",    "on",         "are",         "as",       "with",      "his",   "they",   "at",
        "be",     "this",   "have",   "from",       "or",          "one",      "had",       "by",    "word",   "but",
        "not",    "what",   "all",    "were",       "we",          "when",     "your",      "can",   "said",   "there",
        "use",    "an",     "each",   "which",      "she",         "do",       "how",       "their", "if",     "will",
        "up",     "other",  "about",  "out",        "many",        "then",     "them",      "these", "so",     "some",
        "her",    "would",  "make",   "like",       "him",         "into",     "time",      "has",   "look",   "two",
        "more",   "write",  "go",     "see",        "number",      "no",       "way",       "could", "people", "my",
        "than",   "first",  "water",  "been",       "call",        "who",      "oil",       "its",   "now",    "find",
        "long",   "down",   "day",    "did",        "get",         "come",     "made",      "may",   "part",   "packer",
        "file",   "window", "button", "percentage", "compression", "unpacked", "character", "table", "row",    "column",
        "Monday", "2026",   "1250"};
    constexpr std::size_t kCount = sizeof kWords / sizeof kWords[0];
    std::size_t at = 0;
    std::size_t lineLength = 0;
    while (at < block.size()) {
        if (carry.empty()) {
            // Squaring a uniform number favours the first, most common words.
            const double u = std::uniform_real_distribution<double>(0, 1)(random);
            // With 113 words, u = 0.5 gives 0.25 * 113 = 28.25, so index 28: about half of the
            // draws land in the first 29 words.
            carry = kWords[static_cast<std::size_t>(u * u * kCount)];
            const std::uint64_t mark = random() % 20;
            carry += mark == 0 ? ". " : mark == 1 ? ", " : " ";
            if (lineLength + carry.size() > 72) {
                // Each separator ends in a space, so this swaps that space for the line break and
                // keeps a full stop or comma before it.
                carry.back() = '\n';
                lineLength = 0;
            }
            lineLength += carry.size();
        }
        // A word that does not fit is split: with 5 bytes left, "people " gives 5 now, and its
        // last 2 stay in carry for the next call to copy before it draws a new word.
        const std::size_t n = std::min(carry.size(), block.size() - at);
        std::memcpy(block.data() + at, carry.data(), n);
        carry.erase(0, n);
        at += n;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s random|same|bitmap|text SIZE_IN_MIB FILE\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    // MiB become bytes: 3 gives 3145728, which is three blocks. total is thus a whole number of
    // blocks, and the loop below ends exactly on it.
    const std::uint64_t total = std::stoull(argv[2]) << 20;
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    // The fixed seed makes the runs repeat; another seed, or one draw more or fewer, changes the
    // bytes that follow.
    std::mt19937_64 random(20261216);
    std::vector<std::uint8_t> block(1 << 20);
    std::uint8_t value = 0;
    std::uint64_t left = 0;
    std::string carry;
    for (std::uint64_t done = 0; done < total; done += block.size()) {
        if (kind == "random") {
            // The block's 1048576 bytes divide by 8, so the last copy stops exactly at its end.
            for (std::size_t i = 0; i < block.size(); i += 8) {
                const std::uint64_t word = random();
                std::memcpy(block.data() + i, &word, 8);
            }
        } else if (kind == "same") {
            std::memset(block.data(), 'A', block.size());
        } else if (kind == "bitmap") {
            FillBitmap(block, random, value, left);
        } else if (kind == "text") {
            FillText(block, random, carry);
        } else {
            std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
            return 2;
        }
        if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
            std::perror(argv[3]);
            return 1;
        }
    }
    // Buffered bytes may leave the process only here, so a failing close counts as a failed write.
    return std::fclose(out) == 0 ? 0 : 1;
}
