/**
 * The address of an API path under an environment's base address, with exactly one "/"
 * between them, whether or not the stored base ends in one. Without a base the path
 * stays relative, so the request fails and is reported like any other failure.
 */
export function apiAddress(clientApi: string | null, path: string): string {
  if (!clientApi) return path;
  return `${clientApi.replace(/\/+$/, "")}/${path.replace(/^\/+/, "")}`;
}
