#include "platform/gstreamer/webrtcbin_loopback.h"

#include <nice/agent.h>

namespace quorvel::platform {

void add_loopback_candidates(GstElement* webrtcbin) {
  GObject* ice = nullptr;
  g_object_get(webrtcbin, "ice-agent", &ice, nullptr);
  if (!ice) return;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent")) {
    NiceAgent* agent = nullptr;
    g_object_get(ice, "agent", &agent, nullptr);
    if (agent) {
      NiceAddress address;
      nice_address_init(&address);
      nice_address_set_from_string(&address, "127.0.0.1");
      nice_agent_add_local_address(agent, &address);
      g_object_unref(agent);
    }
  }
  g_object_unref(ice);
}

}  // namespace quorvel::platform
