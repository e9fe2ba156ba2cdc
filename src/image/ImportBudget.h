#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// The one budget of every picture that comes in from outside: image files
// opened as pages or objects, clipboard pictures, patterns and tones. A
// picture is judged by what its decoded pixels would take before anything
// of its size is allocated; above the budget it is refused with a message
// that says what it is and what it needs, not that memory ran short.
//
// The budget is the smaller of a fixed cap and half the machine's memory:
// a page is worked on in several copies (undo snapshot, display levels), so
// one that takes more than half the memory could not be edited anyway.
// Whether a file's data can really code its stated size is each reader's
// own judgement (a run-length or entropy-coded stream that ends before its
// last row is a damaged file); this is what is left once it can.
inline constexpr int64_t kImportBudgetCap = int64_t { 3 } << 30;

int64_t ImportBudgetBytes();

// Bytes of a width x height picture at bitsPerPixel (1, 8, 24 or 32; 24
// counts as 32, the depth it is held in), rows of whole bytes.
int64_t ImportPictureBytes(int32_t width, int32_t height, int32_t bitsPerPixel);

// Whether the picture fits the budget; no message. A picture that does
// not is counted (OverBudgetCount).
bool ImportFits(int32_t width, int32_t height, int32_t bitsPerPixel);

// How many pictures the reads of this thread found over the budget, said
// or not: a road that reads quietly tells by it a file too large for it
// from one it cannot read.
int32_t OverBudgetCount();
// Counts a refusal that a reader measured itself against ImportBudgetBytes
// (what a progressive JPEG holds besides its picture).
void NoteOverBudget();

// "图像为 W x H：需要 N GB 内存，超出导入上限 M GB。"
std::string ImportRefusalText(int32_t width, int32_t height, int32_t bitsPerPixel);

// ImportFits, showing ImportRefusalText as a warning when it does not.
bool CheckImportBudget(int32_t width, int32_t height, int32_t bitsPerPixel);

// How many refusals CheckImportBudget has shown since the program started:
// a road that tries a file several ways stops at the first refusal, which
// has already told the user why.
int32_t ImportRefusalCount();

// For its lifetime pictures read on this thread are judged against at most
// bytes (a nested scope never raises an outer one's limit), and refusals
// show no message while the innermost scope is quiet: the
// pattern library reads its folders at start-up under a small quiet
// budget, so that a bad file costs only its own entry, never a box or
// gigabytes at every start.
class CImportBudgetScope {
public:
    CImportBudgetScope(int64_t bytes, bool quiet);
    ~CImportBudgetScope();
    CImportBudgetScope(const CImportBudgetScope&) = delete;
    CImportBudgetScope& operator=(const CImportBudgetScope&) = delete;

private:
    int64_t m_outerBytes;
    bool m_outerQuiet;
};

} // namespace kiln
