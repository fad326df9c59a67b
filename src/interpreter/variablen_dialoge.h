#pragma once
// Variable commands that talk to the desktop: the message box, the
// clipboard, the printer set-up and mail. The texts they build, for tests.
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

// The parts of a mail: the trimmed values of the mail variables, nothing
// where a variable does not exist.
struct Mailangaben {
  std::string adresse;
  std::optional<std::string> betreff, cc, bcc, text;
};

// "mailto:" + address + "?subject=" + subject, "&CC=" and "&BCC=" parts
// where those variables exist, then "&body=" + body. Only a CR LF of the body
// is written as "%0A" (the LF stays behind it); nothing else is encoded.
std::string Mailtext(const Mailangaben& m);

// Line breaks for a Linux clipboard (CR LF as LF) and back (LF and a lone CR
// as CR LF).
std::string Zeilenenden_nach_aussen(std::string_view text);
std::string Zeilenenden_nach_innen(std::string_view text);

}  // namespace orvek
