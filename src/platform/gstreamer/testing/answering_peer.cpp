/*
 * Runs a webrtcbin inside its own pipeline and plays the receiving side of a call. The constructor
 * connects the signals and starts the pipeline, answer() then negotiates, and each incoming stream
 * gets a decoding branch when its pad appears. Decoded frames arrive on GStreamer's streaming
 * threads and are recorded in Native, which the test reads through the two getters.
 */
#include "platform/gstreamer/testing/answering_peer.h"

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>
#include "platform/gstreamer/webrtcbin_loopback.h"

#include <atomic>
#include <mutex>

namespace quorvel::platform::testing {

// Handlers receive a raw pointer to this struct, so it must outlive the running pipeline. The
// pipeline owns the webrtc element; that pointer is only borrowed.
struct AnsweringPeer::Native {
  GstElement* pipeline = nullptr;
  GstElement* webrtc = nullptr;
  std::function<void(unsigned, std::string)> on_candidate;
  std::atomic<int> decoded{0};
  mutable std::mutex mutex;
  DecodedPicture last;
};

namespace {

void on_decoded(GstElement* sink, GstPad* pad, gpointer data) {
  (void)sink;
  auto* native = static_cast<AnsweringPeer::Native*>(data);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  DecodedPicture picture;
  // A picture without caps is still counted, with its size left at 0 by 0.
  if (caps) {
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    gst_structure_get_int(structure, "width", &picture.width);
    gst_structure_get_int(structure, "height", &picture.height);
    gst_caps_unref(caps);
  }
  {
    std::lock_guard lock(native->mutex);
    native->last = picture;
  }
  // Counting comes after storing, so a test that sees the count rise finds that picture, or a
  // newer one, in last_picture().
  ++native->decoded;
}

void on_incoming_pad(GstElement*, GstPad* pad, gpointer data) {
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
  auto* native = static_cast<AnsweringPeer::Native*>(data);
  // TRUE exposes the unlinked input of rtph264depay as the bin's own "sink" pad, fetched below.
  // sync=false lets fakesink take pictures without waiting for the clock, and signal-handoffs
  // makes it report each one.
  GstElement* decode = gst_parse_bin_from_description(
      "rtph264depay ! h264parse ! openh264dec ! fakesink name=sink signal-handoffs=true sync=false", TRUE, nullptr);
  gst_bin_add(GST_BIN(native->pipeline), decode);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(decode), "sink");
  g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement* element, GstBuffer*, GstPad* sink_pad, gpointer d) {
                     on_decoded(element, sink_pad, d);
                   }),
                   native);
  // Drops only the reference taken by the lookup; the bin keeps the element and its handler alive.
  gst_object_unref(sink);
  // The pipeline is already running, but a newly added bin is not. It is brought to the parent's
  // state before linking so that it can accept the first packets.
  gst_element_sync_state_with_parent(decode);
  GstPad* sink_pad = gst_element_get_static_pad(decode, "sink");
  gst_pad_link(pad, sink_pad);
  gst_object_unref(sink_pad);
}

}  // namespace

AnsweringPeer::AnsweringPeer(std::function<void(unsigned, std::string)> on_candidate)
    : native_(std::make_unique<Native>()) {
  gst_init(nullptr, nullptr);
  native_->on_candidate = std::move(on_candidate);
  native_->pipeline = gst_pipeline_new(nullptr);
  native_->webrtc = gst_element_factory_make("webrtcbin", nullptr);
  g_object_set(native_->webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
  gst_bin_add(GST_BIN(native_->pipeline), native_->webrtc);
  add_loopback_candidates(native_->webrtc);
  // Handlers are connected before the pipeline starts, so no early candidate or pad is missed.
  g_signal_connect(native_->webrtc, "on-ice-candidate",
                   G_CALLBACK(+[](GstElement*, guint mline, gchar* text, gpointer d) {
                     static_cast<Native*>(d)->on_candidate(mline, text);
                   }),
                   native_.get());
  g_signal_connect(native_->webrtc, "pad-added", G_CALLBACK(on_incoming_pad), native_.get());
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(native_->pipeline));
  gst_bus_set_flushing(bus, TRUE);
  gst_object_unref(bus);
  gst_element_set_state(native_->pipeline, GST_STATE_PLAYING);
}

// Stopping comes first: it ends the streaming threads that use native_, which is destroyed only
// after this body.
AnsweringPeer::~AnsweringPeer() {
  gst_element_set_state(native_->pipeline, GST_STATE_NULL);
  gst_object_unref(native_->pipeline);
}

// Blocks through three steps that must run in order: apply the offer, create an answer from it,
// apply that answer locally. Each waits on its own promise.
Result<std::string> AnsweringPeer::answer(const std::string& offer_sdp) {
  GstSDPMessage* sdp = nullptr;
  gst_sdp_message_new_from_text(offer_sdp.c_str(), &sdp);
  // The description takes ownership of sdp, so freeing the offer frees both.
  auto* offer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, sdp);
  GstPromise* promise = gst_promise_new();
  g_signal_emit_by_name(native_->webrtc, "set-remote-description", offer, promise);
  gst_promise_wait(promise);
  gst_promise_unref(promise);
  gst_webrtc_session_description_free(offer);

  promise = gst_promise_new();
  g_signal_emit_by_name(native_->webrtc, "create-answer", nullptr, promise);
  gst_promise_wait(promise);
  GstWebRTCSessionDescription* answer = nullptr;
  // gst_structure_get hands out a copy, so the answer outlives the promise and must be freed
  // separately. It stays null if the reply has no such field.
  gst_structure_get(gst_promise_get_reply(promise), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr);
  gst_promise_unref(promise);
  if (!answer) return fail("the answering peer made no answer");

  // Applying the local description starts candidate gathering, so on_candidate may be called
  // before this function returns.
  promise = gst_promise_new();
  g_signal_emit_by_name(native_->webrtc, "set-local-description", answer, promise);
  gst_promise_wait(promise);
  gst_promise_unref(promise);
  gchar* text = gst_sdp_message_as_text(answer->sdp);
  std::string result = text;
  g_free(text);
  gst_webrtc_session_description_free(answer);
  return result;
}

void AnsweringPeer::add_candidate(unsigned mline, const std::string& candidate) {
  g_signal_emit_by_name(native_->webrtc, "add-ice-candidate", mline, candidate.c_str());
}

int AnsweringPeer::decoded_pictures() const { return native_->decoded.load(); }

DecodedPicture AnsweringPeer::last_picture() const {
  std::lock_guard lock(native_->mutex);
  return native_->last;
}

}  // namespace quorvel::platform::testing
