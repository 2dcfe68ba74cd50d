// The support agent's console: sign in, take a waiting request, watch the user's window
// through a receive-only peer connection, point and click in it, and end the session.
import { io } from "/socket.io/socket.io.esm.min.js";

const $ = (id) => document.getElementById(id);

/** What the console knows of its session; tests read it as `window.supportConsole`. */
const state = {
  socket: null,
  sessionId: null,
  pc: null,
  // The app's candidates can arrive before its offer; they wait here until it is applied.
  earlyCandidates: [],
  frames: 0,
  firstFrameAt: 0,
  width: 0,
  height: 0,
  ended: null,
  diagnostics: [],
};
window.supportConsole = state;
/** The last pointer position sent, as fractions; a move to the same place is not sent again. */
let lastPointer = null;

function setConnection(text) {
  $("connection").textContent = text;
}

function showTimeline() {
  const list = $("timeline");
  list.replaceChildren(
    ...state.diagnostics.map((d) => {
      const item = document.createElement("li");
      item.className = d.status;
      const time = new Date(d.timestampMs).toLocaleTimeString();
      item.textContent = `${time} ${d.side} ${d.stage} ${d.status}: ${d.message}${d.likelyCause ? ` (${d.likelyCause})` : ""}`;
      return item;
    }),
  );
}

/** Who asks: the signed-in user the app proved, or that it proved nobody. */
const askedBy = ({ user }) => (user ? `${user.name} <${user.email}>` : "not signed in");

function showRequests(requests) {
  $("no-requests").hidden = requests.length > 0;
  $("requests").replaceChildren(
    ...requests.map((request) => {
      const item = document.createElement("li");
      const label = document.createElement("span");
      label.textContent = `${request.environment} · ${request.hardware} · ${askedBy(request)} · ${new Date(request.requestedAt).toLocaleTimeString()}`;
      const accept = document.createElement("button");
      accept.type = "button";
      accept.textContent = "Accept";
      accept.disabled = state.sessionId !== null;
      accept.addEventListener("click", () =>
        state.socket.emit("support:accept", { sessionId: request.sessionId }),
      );
      const decline = document.createElement("button");
      decline.type = "button";
      decline.textContent = "Decline";
      decline.addEventListener("click", () =>
        state.socket.emit("support:end", { sessionId: request.sessionId }),
      );
      item.append(label, accept, decline);
      return item;
    }),
  );
}

function closeSession(text) {
  state.pc?.close();
  state.pc = null;
  state.sessionId = null;
  state.ended = text;
  $("session-state").textContent = text;
  $("end-session").disabled = true;
  $("screen").srcObject = null;
}

function report(stage, status, message) {
  state.socket.emit("support:diagnostic", { sessionId: state.sessionId, stage, status, message });
}

function countFrames(video) {
  video.requestVideoFrameCallback((_, meta) => {
    if (video.srcObject === null) return;
    state.frames += 1;
    state.width = meta.width;
    state.height = meta.height;
    if (!state.firstFrameAt) {
      state.firstFrameAt = Date.now();
      $("session-state").textContent = "Watching";
      report("media:first-frame-received", "ok", "First video frame decoded in the agent's browser");
    }
    countFrames(video);
  });
}

function startSession(accepted) {
  lastPointer = null;
  Object.assign(state, {
    sessionId: accepted.sessionId,
    earlyCandidates: [],
    frames: 0,
    firstFrameAt: 0,
    ended: null,
    diagnostics: [],
  });
  showTimeline();
  $("session-panel").hidden = false;
  $("session-id").textContent = accepted.sessionId;
  $("session-state").textContent =
    `Connecting to ${accepted.environment} · ${accepted.hardware} · ${askedBy(accepted)}`;
  $("end-session").disabled = false;
  const pc = new RTCPeerConnection({ iceServers: accepted.iceServers ?? [] });
  state.pc = pc;
  pc.onicecandidate = ({ candidate }) => {
    if (candidate && state.pc === pc)
      state.socket.emit("support:ice-candidate", {
        sessionId: accepted.sessionId,
        candidate: candidate.toJSON(),
      });
  };
  pc.ontrack = ({ streams, track }) => {
    const video = $("screen");
    video.srcObject = streams[0] ?? new MediaStream([track]);
    countFrames(video);
  };
  pc.onconnectionstatechange = () => {
    if (pc.connectionState === "failed")
      report("webrtc:peer-connection-state", "failed", "Agent peer connection failed");
  };
}

async function answerOffer({ sessionId, description }) {
  const pc = state.pc;
  if (!pc || sessionId !== state.sessionId) return;
  await pc.setRemoteDescription(description);
  for (const candidate of state.earlyCandidates.splice(0)) pc.addIceCandidate(candidate).catch(() => {});
  const answer = await pc.createAnswer();
  await pc.setLocalDescription(answer);
  state.socket.emit("support:answer", { sessionId, description: { type: "answer", sdp: answer.sdp } });
}

/** The pointer as fractions 0–1 of the picture, which `object-fit: contain` may letterbox. */
function pictureFractions(event) {
  const video = $("screen");
  const box = video.getBoundingClientRect();
  const scale = Math.min(box.width / (video.videoWidth || 1), box.height / (video.videoHeight || 1));
  const width = video.videoWidth * scale;
  const height = video.videoHeight * scale;
  const x = (event.clientX - box.left - (box.width - width) / 2) / width;
  const y = (event.clientY - box.top - (box.height - height) / 2) / height;
  return { x: Math.min(1, Math.max(0, x)), y: Math.min(1, Math.max(0, y)) };
}

function sendPointer(event, name, extra = {}) {
  if (!state.sessionId || !state.firstFrameAt) return;
  const point = pictureFractions(event);
  // A move to where the pointer already is would end the pulse of a click there at once
  // (the mouse reports a move with every press).
  if (name === "support:pointer-move" && lastPointer?.x === point.x && lastPointer?.y === point.y) return;
  lastPointer = point;
  state.socket.emit(name, { sessionId: state.sessionId, ...point, ...extra });
}

function signIn(name, password) {
  state.socket?.disconnect();
  const socket = io({
    path: "/socket.io/",
    transports: ["websocket"],
    auth: { role: "agent", name, password },
  });
  state.socket = socket;
  socket.on("connect", () => {
    $("sign-in").hidden = true;
    $("desk").hidden = false;
    setConnection(`signed in as ${name}`);
  });
  socket.on("connect_error", (error) => {
    $("sign-in-error").textContent = error.message;
    if (!socket.active) setConnection("signed out");
  });
  socket.on("disconnect", () => {
    setConnection("connection lost, reconnecting…");
    if (state.sessionId) closeSession("Ended: the connection to the support server was lost");
  });
  socket.on("support:queue", ({ requests }) => showRequests(requests));
  socket.on("support:accepted", startSession);
  socket.on("support:offer", (offer) => {
    answerOffer(offer).catch((error) => report("webrtc:answer", "failed", String(error)));
  });
  socket.on("support:ice-candidate", ({ sessionId, candidate }) => {
    if (!state.pc || sessionId !== state.sessionId || !candidate) return;
    if (state.pc.remoteDescription) state.pc.addIceCandidate(candidate).catch(() => {});
    else state.earlyCandidates.push(candidate);
  });
  socket.on("support:diagnostic", (diagnostic) => {
    if (diagnostic.sessionId !== state.sessionId) return;
    state.diagnostics.push(diagnostic);
    showTimeline();
  });
  socket.on("support:ended", ({ sessionId, reason }) => {
    if (sessionId === state.sessionId) closeSession(`Ended (${reason})`);
  });
  socket.on("support:error", ({ error }) => setConnection(error));
}

$("sign-in").addEventListener("submit", (event) => {
  event.preventDefault();
  $("sign-in-error").textContent = "";
  signIn($("agent-name").value, $("agent-password").value);
});
$("end-session").addEventListener("click", () => {
  if (state.sessionId) state.socket.emit("support:end", { sessionId: state.sessionId });
});
const screen = $("screen");
let moveQueued = null;
screen.addEventListener("mousemove", (event) => {
  // At most one move per frame: the user's app redraws the pointer for each.
  if (moveQueued === null)
    requestAnimationFrame(() => {
      sendPointer(moveQueued, "support:pointer-move");
      moveQueued = null;
    });
  moveQueued = event;
});
screen.addEventListener("click", (event) => sendPointer(event, "support:pointer-click", { button: "left" }));
screen.addEventListener("contextmenu", (event) => {
  event.preventDefault();
  sendPointer(event, "support:pointer-click", { button: "right" });
});
