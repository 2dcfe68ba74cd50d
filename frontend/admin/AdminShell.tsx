import { type ReactNode, useState } from "react";
import { AdminPageMenu } from "./AdminPageMenu";
import { readAdminRoute, routePage, storeAdminRoute } from "./adminRoute";
import { ModelingView } from "./modeling/ModelingView";
import { SystemView } from "./system/SystemView";
import "./admin.css";

/**
 * The administration mode: the top bar (which the application draws, given the page menu),
 * the page of the stored route, built anew on every change of route, and an empty bottom bar.
 */
export function AdminShell({ topBar }: { topBar: (pageMenu: ReactNode) => ReactNode }) {
  const [route, setRoute] = useState(readAdminRoute);
  const choose = (next: string) => {
    setRoute(next);
    storeAdminRoute(next);
  };
  const page = routePage(route);
  return (
    <div className="os-admin">
      {topBar(<AdminPageMenu route={route} onRoute={choose} />)}
      <main className="os-admin__page">
        {page === "modeling" ? <ModelingView key={route} /> : <SystemView key={route} />}
      </main>
      <footer className="os-admin__bottom" />
    </div>
  );
}
