#pragma once
// Files dropped on the window from another application. The web view hands the page
// the drop event without the files, so each platform reads the dropped files itself
// and sends them to the page as one event; the page's helper turns them into File
// objects on that drop. Paths come only from the drag source, never from the page.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvel::platform {

inline constexpr std::string_view kFileDropEvent = "window:file-drop";
// What one drop may carry in all: the files travel to the page in one message.
inline constexpr std::uintmax_t kMaxDropBytes = std::uintmax_t{64} * 1024 * 1024;
inline constexpr std::size_t kMaxDropFiles = 100;

struct DroppedFile {
  std::string name;  // the file's own name, without its folder
  std::string type;  // media type, "application/octet-stream" when unknown
  std::int64_t last_modified_ms = 0;
  std::string bytes;
};

struct RefusedFile {
  std::string name;
  std::string reason;
};

struct FileDrop {
  std::vector<DroppedFile> files;
  std::vector<RefusedFile> refused;
};

// Reads regular files only, never through a symbolic link, within the limits above;
// everything else is refused with a reason. Implemented by each platform.
FileDrop read_dropped_files(const std::vector<std::filesystem::path>& paths, std::uintmax_t max_bytes = kMaxDropBytes,
                            std::size_t max_files = kMaxDropFiles);

// Where a drop was released, in the web view's coordinates (the page's client pixels).
struct DropPoint {
  int x = 0;
  int y = 0;
};

// The event payload: { files: [{ name, type, lastModified, data (base64) }], refused: [{ name, reason }] },
// and with the drop's point, x and y: the page delivers the files there when the web view
// dispatched no drop (it accepts a drag for itself before the page has answered it).
nlohmann::ordered_json file_drop_payload(const FileDrop& drop, std::optional<DropPoint> at = std::nullopt);

}  // namespace quorvel::platform
