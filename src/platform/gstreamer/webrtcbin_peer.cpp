// The peer connection on GStreamer's webrtcbin. Encoded access units enter through
// an appsrc and are packetised by rtph264pay:
//   appsrc -> h264parse -> rtph264pay -> capsfilter -> webrtcbin (sink_%u)
// webrtcbin calls back on its own threads; nothing here waits on a promise inside
// one of those callbacks, which would deadlock its shutdown.
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/gstreamer/webrtcbin_candidates.h"
#include "platform/gstreamer/webrtcbin_ice_servers.h"
#include "platform/gstreamer/webrtcbin_loopback.h"
#include "platform/peer_connection.h"

namespace quorvel::platform {

namespace {

constexpr int kPayloadType = 102;
// Encoded samples waiting for the sender; the writer leaves a sample out beyond this.
constexpr guint64 kQueuedSamples = 5;

void ensure_gstreamer() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

template <typename T>
struct GstUnref {
  void operator()(T* object) const { gst_object_unref(object); }
};
using ElementRef = std::unique_ptr<GstElement, GstUnref<GstElement>>;

struct PromiseUnref {
  void operator()(GstPromise* promise) const { gst_promise_unref(promise); }
};
using PromiseRef = std::unique_ptr<GstPromise, PromiseUnref>;

// The steps webrtcbin answers through a promise, on its own thread. A wait ends with
// the reply, when the peer closes or at the deadline, so a stuck or closing stack
// never holds the command that waits.
class StepReplies {
 public:
  void set_deadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }

  // Hands a fresh promise to `send`, then waits for its reply; the reply's promise, or
  // the error text of "{action} failed: …".
  template <typename Send>
  Result<PromiseRef> request(std::string_view action, Send&& send) {
    auto* pending = new Pending{waits_};
    PromiseRef promise(gst_promise_new_with_change_func(&Pending::on_change, pending, &Pending::destroy));
    send(promise.get());
    const std::string failed = std::string(action) + " failed: ";
    {
      std::unique_lock lock(waits_->mutex);
      waits_->changed.wait_for(lock, deadline_, [&] { return pending->settled || waits_->closed; });
      if (!pending->settled && waits_->closed) return fail(failed + "the peer connection was closed");
      if (!pending->settled)
        return fail(failed + "no reply from the WebRTC stack within " + std::to_string(deadline_.count()) + " ms");
    }
    if (gst_promise_wait(promise.get()) != GST_PROMISE_RESULT_REPLIED)
      return fail(std::string(action) + " was interrupted");
    const GstStructure* reply = gst_promise_get_reply(promise.get());
    if (reply && gst_structure_has_field(reply, "error")) {
      GError* error = nullptr;
      gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
      std::string text = failed + (error ? error->message : "unknown error");
      if (error) g_error_free(error);
      return fail(text);
    }
    return promise;
  }

  // Ends every wait, now and later.
  void close() {
    {
      std::lock_guard lock(waits_->mutex);
      waits_->closed = true;
    }
    waits_->changed.notify_all();
  }

 private:
  struct Waits {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
  };
  // Lives as long as its promise, which webrtcbin may hold after the peer is gone.
  struct Pending {
    std::shared_ptr<Waits> waits;
    bool settled = false;
    static void on_change(GstPromise*, gpointer data) {
      auto* pending = static_cast<Pending*>(data);
      {
        std::lock_guard lock(pending->waits->mutex);
        pending->settled = true;
      }
      pending->waits->changed.notify_all();
    }
    static void destroy(gpointer data) { delete static_cast<Pending*>(data); }
  };

  std::shared_ptr<Waits> waits_ = std::make_shared<Waits>();
  std::chrono::milliseconds deadline_{0};
};

std::string enum_nick(GObject* object, GParamSpec* spec) {
  gint value = 0;
  g_object_get(object, spec->name, &value, nullptr);
  GEnumClass* enum_class = G_ENUM_CLASS(g_type_class_ref(spec->value_type));
  GEnumValue* entry = g_enum_get_value(enum_class, value);
  std::string nick = entry ? entry->value_nick : std::to_string(value);
  g_type_class_unref(enum_class);
  return nick;
}

Result<GstSDPMessage*> parse_sdp(const std::string& text, std::string_view what) {
  GstSDPMessage* message = nullptr;
  gst_sdp_message_new(&message);
  if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(text.data()), text.size(), message) != GST_SDP_OK ||
      gst_sdp_message_medias_len(message) == 0) {
    gst_sdp_message_free(message);
    return fail("Unable to parse the " + std::string(what) + " SDP");
  }
  return message;
}

// Shared by the peer and its track: once closed, samples are dropped quietly.
struct TrackGate {
  std::mutex mutex;
  bool closed = false;
};

class AppsrcTrack final : public VideoTrack {
 public:
  AppsrcTrack(ElementRef appsrc, std::shared_ptr<TrackGate> gate)
      : appsrc_(std::move(appsrc)), gate_(std::move(gate)) {}

  Result<SampleFate> write_sample(std::vector<std::uint8_t> access_unit, std::chrono::nanoseconds duration,
                                  bool keyframe) override {
    std::lock_guard lock(gate_->mutex);
    if (gate_->closed) return SampleFate::DroppedClosed;
    // Writes are serialised here and the sender only takes from the queue, so a queue
    // found below its limit still has room when the sample is pushed.
    guint64 queued = 0;
    g_object_get(appsrc_.get(), "current-level-buffers", &queued, nullptr);
    if (queued >= kQueuedSamples) return SampleFate::DroppedQueueFull;

    auto* bytes = new std::vector<std::uint8_t>(std::move(access_unit));
    GstBuffer* buffer =
        gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, bytes->data(), bytes->size(), 0, bytes->size(), bytes,
                                    [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); });
    GST_BUFFER_DURATION(buffer) = static_cast<GstClockTime>(duration.count());
    if (!keyframe) GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    const GstFlowReturn flow = gst_app_src_push_buffer(GST_APP_SRC(appsrc_.get()), buffer);
    if (flow != GST_FLOW_OK) return fail(std::string("appsrc refused the sample: ") + gst_flow_get_name(flow));
    return SampleFate::Queued;
  }

 private:
  ElementRef appsrc_;
  std::shared_ptr<TrackGate> gate_;
};

class WebrtcbinPeer final : public PeerConnection {
 public:
  explicit WebrtcbinPeer(PeerObserver observer) : observer_(std::move(observer)) {}
  ~WebrtcbinPeer() override { close(); }

  Outcome start(const PeerOptions& options) {
    replies_.set_deadline(options.step_deadline);
    pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
    if (!webrtc_) return fail("The GStreamer webrtcbin element is not installed");
    gst_bin_add(GST_BIN(pipeline_.get()), webrtc_);
    g_object_set(webrtc_, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);

    const auto servers = webrtcbin_ice_servers(options.ice_servers);
    unused_ice_server_urls_ = servers.unused_urls;
    if (servers.stun_server) g_object_set(webrtc_, "stun-server", servers.stun_server->c_str(), nullptr);
    for (const auto& turn : servers.turn_servers) {
      gboolean added = FALSE;
      g_signal_emit_by_name(webrtc_, "add-turn-server", turn.c_str(), &added);
    }
    if (options.loopback_candidates) add_loopback_candidates(webrtc_);

    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_.get()));
    // Nobody reads the bus: a flushing bus drops every message. (A sync handler
    // that drops them keeps the pipeline referenced after it stops, leaking
    // webrtcbin and its threads with every session.)
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);

    connect("on-ice-candidate", G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer self) {
              auto* peer = static_cast<WebrtcbinPeer*>(self);
              if (peer->observer_.on_ice_candidate && candidate) peer->observer_.on_ice_candidate(mline, candidate);
            }));
    connect_state("notify::signaling-state", &PeerObserver::on_signaling_state);
    connect_state("notify::ice-gathering-state", &PeerObserver::on_ice_gathering_state);
    connect_state("notify::ice-connection-state", &PeerObserver::on_ice_connection_state);
    connect_state("notify::connection-state", &PeerObserver::on_connection_state);

    if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
      return fail("Unable to start the WebRTC pipeline");
    return succeeded();
  }

  Result<std::shared_ptr<VideoTrack>> add_h264_track(const VideoTrackSpec& spec) override {
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* parse = gst_element_factory_make("h264parse", nullptr);
    GstElement* pay = gst_element_factory_make("rtph264pay", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    if (!source || !parse || !pay || !filter) {
      for (GstElement* element : {source, parse, pay, filter})
        if (element) gst_object_unref(gst_object_ref_sink(element));
      return fail("The GStreamer H.264 elements (appsrc, h264parse, rtph264pay) are not installed");
    }

    GstCaps* h264 = gst_caps_from_string(
        "video/x-h264,stream-format=byte-stream,alignment=au,profile=constrained-baseline,framerate=20/1");
    g_object_set(source, "caps", h264, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "max-buffers",
                 kQueuedSamples, nullptr);
    gst_caps_unref(h264);
    g_object_set(pay, "config-interval", -1, "pt", kPayloadType, "mtu", guint{1200}, nullptr);
    gst_util_set_object_arg(G_OBJECT(pay), "aggregate-mode", "zero-latency");
    GstCaps* rtp = rtp_caps();
    g_object_set(filter, "caps", rtp, nullptr);
    gst_caps_unref(rtp);

    gst_bin_add_many(GST_BIN(pipeline_.get()), source, parse, pay, filter, nullptr);
    if (!gst_element_link_many(source, parse, pay, filter, nullptr)) return fail("Unable to link the H.264 elements");

    GstPad* sink = gst_element_request_pad_simple(webrtc_, "sink_%u");
    if (!sink) return fail("webrtcbin refused a video sink pad");
    g_object_set(sink, "msid", spec.stream_id.c_str(), nullptr);
    GstPad* filter_src = gst_element_get_static_pad(filter, "src");
    const bool linked = gst_pad_link(filter_src, sink) == GST_PAD_LINK_OK;
    gst_object_unref(filter_src);

    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(sink, "transceiver", &transceiver, nullptr);
    if (transceiver) {
      GstCaps* preferences = rtp_caps();
      // NACK and RTX: the offer declares "nack" feedback and an rtx payload, and the
      // sender answers the receiver's NACKs from its retransmission buffer, so a
      // lost packet is repaired within a round trip instead of at the next keyframe.
      g_object_set(transceiver, "codec-preferences", preferences, "do-nack", TRUE, nullptr);
      gst_caps_unref(preferences);
      gst_object_unref(transceiver);
    }
    gst_object_unref(sink);
    if (!linked) return fail("Unable to link the H.264 track to webrtcbin");

    GstPad* source_pad = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(source_pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &WebrtcbinPeer::on_upstream_event, this, nullptr);
    gst_object_unref(source_pad);

    for (GstElement* element : {filter, pay, parse, source}) gst_element_sync_state_with_parent(element);
    return std::shared_ptr<VideoTrack>(
        std::make_shared<AppsrcTrack>(ElementRef(GST_ELEMENT(gst_object_ref(source))), gate_));
  }

  Result<std::string> create_offer() override {
    auto replied = replies_.request("Creating the offer", [&](GstPromise* promise) {
      g_signal_emit_by_name(webrtc_, "create-offer", nullptr, promise);
    });
    if (!replied) return fail(replied.error());
    const GstStructure* reply = gst_promise_get_reply(replied.value().get());
    GstWebRTCSessionDescription* offer = nullptr;
    if (reply) gst_structure_get(reply, "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
    if (!offer) return fail("webrtcbin gave no offer");
    gchar* text = gst_sdp_message_as_text(offer->sdp);
    std::string sdp(text);
    g_free(text);
    gst_webrtc_session_description_free(offer);
    return sdp;
  }

  Outcome set_local_offer(const std::string& sdp) override {
    return set_description("set-local-description", GST_WEBRTC_SDP_TYPE_OFFER, sdp, "offer");
  }

  Outcome set_remote_answer(const std::string& sdp) override {
    return set_description("set-remote-description", GST_WEBRTC_SDP_TYPE_ANSWER, sdp, "answer");
  }

  Outcome add_remote_candidate(const RemoteCandidate& candidate) override {
    if (is_closed()) return fail("The peer connection is closed");
    // webrtcbin takes the media line index only; with one bundled media section any
    // media id names line 0 unless the description says otherwise.
    const unsigned mline = candidate.sdp_mline_index.value_or(0);
    std::string_view text = candidate.candidate;
    if (text.starts_with("a=")) text.remove_prefix(2);
    // This webrtcbin (GStreamer 1.22; add-ice-candidate-full and its promise came with
    // 1.24) answers nothing about a candidate and drops one it cannot use with a log
    // line only: such a candidate is refused here, with the reason.
    if (auto usable = check_remote_candidate(text, mline, media_lines()); !usable) return usable;
    g_signal_emit_by_name(webrtc_, "add-ice-candidate", mline, std::string(text).c_str());
    return succeeded();
  }

  const std::vector<std::string>& unused_ice_server_urls() const override { return unused_ice_server_urls_; }

  void close() override {
    {
      std::lock_guard lock(gate_->mutex);
      if (gate_->closed) return;
      gate_->closed = true;
    }
    replies_.close();  // a step waiting for webrtcbin returns now, not after its shutdown
    if (pipeline_) gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    // Disconnect handlers so no callback reaches a peer that is going away.
    for (gulong id : handlers_) g_signal_handler_disconnect(webrtc_, id);
    handlers_.clear();
  }

 private:
  static GstPadProbeReturn on_upstream_event(GstPad*, GstPadProbeInfo* info, gpointer self) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    const GstStructure* structure = event ? gst_event_get_structure(event) : nullptr;
    auto* peer = static_cast<WebrtcbinPeer*>(self);
    if (structure && gst_structure_has_name(structure, "GstForceKeyUnit") && peer->observer_.on_keyframe_request)
      peer->observer_.on_keyframe_request();
    return GST_PAD_PROBE_OK;
  }

  static GstCaps* rtp_caps() {
    return gst_caps_from_string(
        "application/x-rtp,media=video,encoding-name=H264,payload=102,clock-rate=90000,"
        "packetization-mode=(string)1,level-asymmetry-allowed=(string)1");
  }

  // One media line per transceiver.
  unsigned media_lines() {
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(webrtc_, "get-transceivers", &transceivers);
    const unsigned count = transceivers ? transceivers->len : 0;
    if (transceivers) g_array_unref(transceivers);
    return count;
  }

  bool is_closed() {
    std::lock_guard lock(gate_->mutex);
    return gate_->closed;
  }

  void connect(const char* signal, GCallback callback) {
    handlers_.push_back(g_signal_connect(webrtc_, signal, callback, this));
  }

  using StateHandler = std::function<void(const std::string&)> PeerObserver::*;
  void connect_state(const char* signal, StateHandler handler) {
    auto* binding = new StateBinding{this, handler};
    handlers_.push_back(g_signal_connect_data(
        webrtc_, signal, G_CALLBACK(+[](GObject* object, GParamSpec* spec, gpointer data) {
          auto* bound = static_cast<StateBinding*>(data);
          const auto& handler = bound->peer->observer_.*(bound->handler);
          if (handler) handler(enum_nick(object, spec));
        }),
        binding, [](gpointer data, GClosure*) { delete static_cast<StateBinding*>(data); }, GConnectFlags{}));
  }

  Outcome set_description(const char* signal, GstWebRTCSDPType type, const std::string& sdp, std::string_view what) {
    if (is_closed()) return fail("The peer connection is closed");
    auto message = parse_sdp(sdp, what);
    if (!message) return fail(message.error());
    GstWebRTCSessionDescription* description = gst_webrtc_session_description_new(type, message.value());
    auto replied =
        replies_.request(what == "offer" ? "Setting the local offer" : "Applying the answer",
                         [&](GstPromise* promise) { g_signal_emit_by_name(webrtc_, signal, description, promise); });
    gst_webrtc_session_description_free(description);
    if (!replied) return fail(replied.error());
    return succeeded();
  }

  struct StateBinding {
    WebrtcbinPeer* peer;
    StateHandler handler;
  };

  PeerObserver observer_;
  ElementRef pipeline_;
  GstElement* webrtc_ = nullptr;  // owned by the pipeline
  std::vector<gulong> handlers_;
  std::shared_ptr<TrackGate> gate_ = std::make_shared<TrackGate>();
  StepReplies replies_;
  std::vector<std::string> unused_ice_server_urls_;
};

}  // namespace

Result<std::shared_ptr<PeerConnection>> create_peer_connection(const PeerOptions& options, PeerObserver observer) {
  ensure_gstreamer();
  auto peer = std::make_shared<WebrtcbinPeer>(std::move(observer));
  if (auto started = peer->start(options); !started) return fail(started.error());
  return std::shared_ptr<PeerConnection>(peer);
}

void prepare_peer_connections() {
  ensure_gstreamer();
  // The elements a session builds, webrtcbin's own included; loading a feature maps its
  // plugin's library, which is most of a first session's start on a new profile.
  for (const char* name : {"webrtcbin", "rtpbin", "nicesrc", "nicesink", "dtlssrtpenc", "dtlssrtpdec", "appsrc",
                           "h264parse", "rtph264pay", "capsfilter"}) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory) continue;  // a missing plugin is reported when the session builds it
    if (GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory))) gst_object_unref(loaded);
    gst_object_unref(factory);
  }
  // The DTLS layer makes the process's certificate with its first element, a few
  // hundred milliseconds of key generation that would otherwise delay the first offer.
  if (GstElement* dtls = gst_element_factory_make("dtlssrtpdec", nullptr)) gst_object_unref(gst_object_ref_sink(dtls));
}

bool loopback_candidates_requested() {
  const char* value = std::getenv("QUORVEL_SUPPORT_LOOPBACK_ICE");
  return value && std::string_view(value) == "1";
}

}  // namespace quorvel::platform
