/** Whether a press started on a control marked as a box action (which never starts a box drag). */
export function isBoxAction(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest("[data-box-action]") !== null;
}
