#pragma once
// MailDraft: a mailto: URL (RFC 6068) that opens a new message in the player's mail program
// with a subject and a body and no address, for the player to choose whom to send it to.
// Every byte outside the unreserved set (letters, digits, "-", ".", "_", "~") is
// percent-encoded, UTF-8 byte by byte, and line breaks go as CR LF, so no character of the
// text can end a field early or add a header.
//
//   dv::DesktopLauncher::Current().Open(dv::MailtoUrl("Dronvik", "Beat my score!\nhttps://..."), why);
//   // "mailto:?subject=Dronvik&body=Beat%20my%20score%21%0D%0Ahttps%3A%2F%2F..."

#include <string>
#include <string_view>

namespace dv {

// Every byte but the unreserved ones as %XX (upper-case hexadecimal).
std::string PercentEncode(std::string_view text);
std::string MailtoUrl(std::string_view subject, std::string_view body);

}  // namespace dv
