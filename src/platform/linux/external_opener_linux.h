#pragma once
#include "platform/shell_services.h"

namespace quorvel::platform::gtk {

// Opens addresses with the desktop's default handler through GIO.
class GioExternalOpener final : public ExternalOpener {
 public:
  Outcome open_url(std::string_view url) override;
  Outcome reveal_item(std::string_view path) override;
};

}  // namespace quorvel::platform::gtk
