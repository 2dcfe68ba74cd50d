// The page's only way to the native side, run at document start in the top frame.
// The native side puts the app's origin, the per-launch token and the event key in
// place of the placeholders in braces. window.__QUORVEL__ exists only in the app's own
// page; the handler's bound post function, the token and the event key stay in this
// closure, so script in another origin or frame cannot call in, and page script cannot
// pass off its own message as a native event.
(() => {
  // Strict: a listener cannot reach the delivering call's arguments (the event key)
  // through Function.prototype.caller or .arguments.
  // biome-ignore lint/suspicious/noRedundantUseStrict: the page runs this as a classic script, not a module
  "use strict";
  if (window.top !== window || location.origin !== "{{appOrigin}}" || window.__QUORVEL__) return;
  // Bound before any page script runs: replacing postMessage later, on the handler
  // or its prototype, never sees the token.
  const handler = window.webkit.messageHandlers.quorvel;
  const post = Object.getPrototypeOf(handler).postMessage.bind(handler);
  const token = "{{token}}";
  const eventKey = "{{eventKey}}";
  const listeners = new Map();
  // A result arrives as one string, which nothing on the way reads as a value: "=" and
  // its JSON text, or "#" and the base64 of bytes, which become an array of integers.
  const bytesOf = (base64) => {
    const binary = atob(base64);
    const bytes = new Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  const send = (kind, name, args) =>
    post({ kind, name: String(name), args: JSON.stringify(args ?? {}), token }).then(
      (reply) => (reply[0] === "#" ? bytesOf(reply.slice(1)) : JSON.parse(reply.slice(1))),
      (error) => {
        throw typeof error === "string" ? error : String(error?.message ?? error);
      },
    );
  const bridge = {
    invoke: (name, args) => send("invoke", name, args),
    shell: (name, args) => send("shell", name, args),
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return () => listeners.get(event)?.delete(handler);
    },
    // Called by the native side only: without the event key nothing is delivered.
    deliver(key, event, payload) {
      if (key !== eventKey) return;
      for (const handler of [...(listeners.get(event) ?? [])]) {
        try {
          handler({ event, payload });
        } catch (error) {
          console.error(error);
        }
      }
    },
  };
  Object.defineProperty(window, "__QUORVEL__", { value: Object.freeze(bridge) });
  // Drag regions: pressing on a marked element itself and moving drags the window;
  // a double click toggles maximisation. Children of the element behave normally.
  // The drag starts on the first movement, not on the press, because a window
  // manager's move grabs the pointer and the second click would never arrive.
  let pressed = false;
  const onRegion = (event) =>
    event.button === 0 && event.target instanceof Element && event.target.hasAttribute("data-drag-region");
  window.addEventListener("mousedown", (event) => {
    if (!onRegion(event)) return;
    event.preventDefault();
    pressed = event.detail < 2;
    if (event.detail === 2) bridge.shell("window_toggle_maximize").catch(() => {});
  });
  window.addEventListener("mousemove", (event) => {
    if (!pressed) return;
    pressed = false;
    if (event.buttons & 1) bridge.shell("window_start_dragging").catch(() => {});
  });
  window.addEventListener("mouseup", () => {
    pressed = false;
  });
})();
