/**
 * Whether a parsed JSON value nests objects and lists more than `limit` levels deep (the
 * outermost object or list is level 1). Walks with a list of its own rather than the call
 * stack, so that any depth the parser took can be measured.
 */
export function nestedDeeperThan(value: unknown, limit: number): boolean {
  const pending: [unknown, number][] = [[value, 1]];
  for (let next = pending.pop(); next !== undefined; next = pending.pop()) {
    const [item, depth] = next;
    if (typeof item !== "object" || item === null) continue;
    if (depth > limit) return true;
    for (const child of Object.values(item)) pending.push([child, depth + 1]);
  }
  return false;
}
