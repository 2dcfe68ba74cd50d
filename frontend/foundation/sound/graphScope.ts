/**
 * The nodes one part of a play created (a layer, an effect), so that they can be
 * stopped and disconnected together when that part is over. Nothing is shared between
 * plays, so releasing a scope never touches another play's sound.
 */
export class GraphScope {
  private readonly nodes: AudioNode[] = [];
  private readonly scheduled: AudioScheduledSourceNode[] = [];

  constructor(readonly context: BaseAudioContext) {}

  node<T extends AudioNode>(node: T): T {
    this.nodes.push(node);
    return node;
  }

  /** A source node that this scope starts and stops. */
  source<T extends AudioScheduledSourceNode>(node: T): T {
    this.scheduled.push(node);
    return this.node(node);
  }

  stopSources(time: number): void {
    for (const source of this.scheduled) {
      try {
        source.stop(time);
      } catch {
        // A source that never started cannot be stopped; it makes no sound either.
      }
    }
  }

  release(): void {
    this.stopSources(0);
    for (const node of this.nodes) node.disconnect();
  }
}

/** Connects nodes in series and returns the last one. */
export function chain(first: AudioNode, ...rest: AudioNode[]): AudioNode {
  let last = first;
  for (const next of rest) {
    last.connect(next);
    last = next;
  }
  return last;
}
