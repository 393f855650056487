#pragma once
#include <string>
#include <string_view>

// Text read from a file or the clipboard becomes the program's single-byte
// Windows-1252 text here, for every reader alike. A text that starts with a
// byte-order mark, of UTF-16 (FF FE little-endian, FE FF big-endian) or of
// UTF-8 (EF BB BF), is read as its characters after the mark, each
// converted as other Unicode input is ('?' for one Windows-1252 lacks, and
// for a broken pair, a last odd byte or a malformed UTF-8 sequence); any
// other text is taken byte for byte. NULs at the very end are dropped (the
// program's text windows end their files with one); a text that, so
// converted, holds a NUL with text after it is refused: the readers scan
// NUL-terminated texts, and would keep only the part before it.

// Converts a text that may arrive in pieces (a file read in chunks).
class InputTextDecoder {
 public:
  // What a text with a mark becomes: the program's text, or UTF-8 for a
  // tool that quotes its input on a terminal, so that a text with a mark
  // reads as the same text without it does (a malformed sequence U+FFFD,
  // as a terminal shows a byte that is not UTF-8). A text without a mark is
  // taken byte for byte either way.
  enum class Output { kProgramText, kUtf8 };
  explicit InputTextDecoder(Output output = Output::kProgramText) : output_(output) {}
  // Appends the converted bytes to out; false once a NUL with text after
  // it has been met (the text is then refused, whatever follows).
  bool Feed(std::string_view bytes, std::string& out);
  // Ends the text: appends what a last incomplete character leaves.
  bool Finish(std::string& out);
  bool Refused() const { return nul_; }
  // The NULs of the run fed last that no text has followed yet: held back,
  // as NULs that end a text are no part of it, and not yet in the output
  // (a reader of lines counts them, as /dev/zero is one endless run).
  unsigned long long HeldNuls() const { return nulsHeld_ ? heldNuls_ : 0; }

 private:
  enum class Form { kUnknown, kBytes, kLittle, kBig, kUtf8 };
  void Append(char32_t u, std::string& out);
  void AfterNuls(std::string& out);
  void FeedBytes(std::string_view bytes, std::string& out);
  void FeedUtf16(std::string_view bytes, std::string& out);
  void FeedUtf8(std::string_view bytes, std::string& out);
  void Broken(std::string& out);

  Output output_;
  Form form_ = Form::kUnknown;
  std::string start_;                // the first bytes, until they show the form
  int oddByte_ = -1;                 // the first byte of a UTF-16 unit split by a chunk end
  char16_t high_ = 0;                // a high surrogate waiting for its low half
  char32_t code_ = 0;                // a UTF-8 character's bits so far
  int more_ = 0;                     // the continuation bytes it still needs
  char32_t least_ = 0;               // the least character of its length
  bool nulsHeld_ = false;            // NULs met and not yet followed by text
  unsigned long long heldNuls_ = 0;  // how many
  bool nul_ = false;
};

// Converts a whole text in place; false when it holds a NUL before its
// end (the text is then converted with a NUL in place of each run of
// them). A clipboard text is already characters: it is only checked for
// NULs, a byte-order mark there being no mark but text.
enum class TextOrigin { kFile, kClipboard };
bool DecodeInputText(std::string& text, TextOrigin origin = TextOrigin::kFile);
