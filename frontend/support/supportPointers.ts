// The two pointers drawn while the window is shared. They change with every move of the
// mouse or of the agent's pointer, so they live in a small store of their own that only
// the overlays read: kept with the session, every move would redraw the whole app body.

export interface ClientCursor {
  x: number;
  y: number;
  visible: boolean;
}

export interface AgentCursor {
  x: number;
  y: number;
  visible: boolean;
  clickedAt: number;
}

export interface SupportPointers {
  clientCursor: ClientCursor;
  agentCursor: AgentCursor;
}

export const hiddenClientCursor: ClientCursor = { x: 0, y: 0, visible: false };
export const hiddenAgentCursor: AgentCursor = { x: 0, y: 0, visible: false, clickedAt: 0 };
export const hiddenPointers: SupportPointers = {
  clientCursor: hiddenClientCursor,
  agentCursor: hiddenAgentCursor,
};

export class PointerStore {
  private current: SupportPointers = hiddenPointers;
  private readonly listeners = new Set<() => void>();

  get state(): SupportPointers {
    return this.current;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  update(change: Partial<SupportPointers>): void {
    this.current = { ...this.current, ...change };
    for (const listener of this.listeners) listener();
  }
}
