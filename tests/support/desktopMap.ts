import type { StartedServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "./desktopApp";
import { waitFor } from "./display";

/** The access token the signed-in app holds in its token store. */
export async function appToken(app: DesktopApp): Promise<string> {
  const snapshot = (await app.call("shell", "token_store_snapshot")) as { value: Record<string, string> };
  return snapshot.value.localAccessToken ?? "";
}

async function post(app: DesktopApp, server: StartedServer, path: string, body: unknown) {
  const answer = await fetch(`${server.baseUrl}${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${await appToken(app)}` },
    body: JSON.stringify(body),
  });
  if (answer.status !== 200) throw new Error(`${path} answered ${answer.status}`);
  return (await answer.json()) as { lookupDoc: { _id: string } };
}

/** Makes the signed-in user's lookup the locations in the map style and opens the app on it. */
export async function openMapInApp(app: DesktopApp, server: StartedServer): Promise<void> {
  const { lookupDoc } = await post(app, server, "api/getLookup", {
    lookup: { lookup_section: "Warehouse", lookup_entity: "location" },
  });
  await post(app, server, "api/setLookupViewStyle", { lookup_id: lookupDoc._id, view_style: "map_view" });
  await app.navigate("app://main/index.html");
  await waitFor(() => app.execute<boolean>("return !!document.querySelector('.wm__map')"), 30_000);
}
