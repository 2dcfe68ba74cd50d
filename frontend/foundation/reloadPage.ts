/** Reloads the page: the whole front end starts again from page load. */
export function reloadPage(): void {
  window.location.reload();
}
