import { type ReactNode, useCallback, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";
import { useConfig } from "../config/useConfig";
import { useWorkSpaceActions } from "../windows/useWorkSpace";

const isSeparator = (entry: Rec) => entry.report_name === "report_break" || entry.type === "action_break";
const isEmptyEntry = (entry: Rec) => !entry.report_name && !entry.report_title && !isSeparator(entry);

/** A button with its drop-down; the drop-down closes on a choice or a press outside it. */
function MenuButton({
  label,
  icon,
  children,
}: {
  label: string;
  icon: string;
  children: (close: () => void) => ReactNode;
}) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(root, open, close);
  return (
    <div className="lc__menu" ref={root}>
      <button
        type="button"
        className="os-btn"
        aria-label={label}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {icon}
      </button>
      {open && (
        <div className="lc__menu-list" role="menu">
          {children(close)}
        </div>
      )}
    </div>
  );
}

/** The lookup's report entries (separators by their place, empty ones skipped) and the offered view styles. */
function useMenuEntries() {
  const { tableReports, quorvelViewTypes } = useConfig();
  const reports = tableReports
    .filter((entry) => !isEmptyEntry(entry))
    .map((entry, position) => ({
      entry,
      key: isSeparator(entry) ? `break-${position}` : String(entry.report_name),
    }));
  return { reports, styles: quorvelViewTypes.length > 1 ? quorvelViewTypes : [] };
}

function ReportEntries({ close }: { close: () => void }) {
  const { openReport } = useWorkSpaceActions();
  return useMenuEntries().reports.map(({ entry, key }) =>
    isSeparator(entry) ? (
      <hr key={key} />
    ) : (
      <button
        type="button"
        role="menuitem"
        key={key}
        onClick={() => {
          close();
          openReport(String(entry.report_name), null, String(entry.report_title ?? entry.report_name));
        }}
      >
        {String(entry.report_title ?? entry.report_name)}
      </button>
    ),
  );
}

function ViewStyleEntries({ close }: { close: () => void }) {
  const { currentViewStyle, switchViewStyle } = useConfig();
  return useMenuEntries().styles.map((style) => (
    <button
      type="button"
      role="menuitemradio"
      aria-checked={style.quorvel_view_style === currentViewStyle}
      key={style.quorvel_view_style}
      onClick={() => {
        close();
        void switchViewStyle(style.quorvel_view_style);
      }}
    >
      {style.quorvel_view_label ?? style.quorvel_view_style}
    </button>
  ));
}

/** The list header's one menu: the reports, then (after a line) the view styles. */
export function ListMenu() {
  const { reports, styles } = useMenuEntries();
  if (reports.length === 0 && styles.length === 0) return null;
  return (
    <MenuButton label="List menu" icon="☰">
      {(close) => (
        <>
          <ReportEntries close={close} />
          {styles.length > 0 && reports.length > 0 && <hr />}
          <ViewStyleEntries close={close} />
        </>
      )}
    </MenuButton>
  );
}

/** The map's bar: a reports menu when the lookup has reports, and a view-style menu when it offers several. */
export function MapMenus() {
  const { reports, styles } = useMenuEntries();
  return (
    <>
      {reports.length > 0 && (
        <MenuButton label="Reports" icon="☰">
          {(close) => <ReportEntries close={close} />}
        </MenuButton>
      )}
      {styles.length > 0 && (
        <MenuButton label="View style" icon="◧">
          {(close) => <ViewStyleEntries close={close} />}
        </MenuButton>
      )}
    </>
  );
}
