// Fetched samples and impulses are decoded once per address and shared by every play.
// A failed fetch is forgotten so that a later play tries again.
const pending = new Map<string, Promise<AudioBuffer>>();
const loaded = new Map<string, AudioBuffer>();

export function loadAudioBuffer(context: BaseAudioContext, url: string): Promise<AudioBuffer> {
  let request = pending.get(url);
  if (!request) {
    request = fetch(url)
      .then((response) => {
        if (!response.ok) throw new Error(`HTTP ${response.status} for ${url}`);
        return response.arrayBuffer();
      })
      .then((bytes) => context.decodeAudioData(bytes))
      .then((buffer) => {
        loaded.set(url, buffer);
        return buffer;
      });
    request.catch(() => pending.delete(url));
    pending.set(url, request);
  }
  return request;
}

/** The decoded buffer of an address, when it has finished loading. */
export function loadedAudioBuffer(url: string): AudioBuffer | undefined {
  return loaded.get(url);
}
