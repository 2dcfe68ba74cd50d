import { type Ref, useCallback, useEffect, useImperativeHandle, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { EXECUTE_FUNCTION_EVENT, type ExecuteFunctionDetail } from "../../workspace/live/liveEvents";
import { statusTag } from "../intake/intakeRows";
import { Tag } from "../ui/Tag";
import {
  fileSizeText,
  isContainer,
  isIntakeFile,
  itemCode,
  itemTitle,
  readiness,
  scoreTone,
} from "./loomRules";

export type OpenKind = "file" | "table" | "zone";

export interface TreeListHandle {
  navigateTo: (id: string, title: string) => void;
  reset: () => void;
}

export interface TreeListProps {
  fetchItems: (parentId: string | null) => Promise<Rec[]>;
  /** Entries that replace those of the level `forId` whenever it is shown. */
  injectItems?: { forId: string; items: Rec[] };
  onOpen: (kind: OpenKind, id: string, item: Rec) => void;
  onNew: () => void;
  activeCenterDocId?: string | null;
  ref?: Ref<TreeListHandle>;
}

function ScoreTag({ entry }: { entry: Rec }) {
  const score = readiness(entry);
  return score > 0 ? <Tag tone={scoreTone(score)}>{score}%</Tag> : null;
}

function IntakeFileCard({ entry }: { entry: Rec }) {
  const status = String(entry.status ?? "");
  const progress = typeof entry.progress === "number" ? entry.progress : null;
  const tag = statusTag(status);
  const error = typeof entry.error === "string" && entry.error ? entry.error : null;
  return (
    <>
      <span className="os-tree__title">{itemTitle(entry)}</span>
      <span className="os-tree__meta">
        {itemCode(entry) || "—"} {fileSizeText(entry.sizeBytes)}
      </span>
      {status === "uploading" && progress !== null ? (
        <span
          className="os-tree__progress"
          role="progressbar"
          aria-valuenow={progress}
          aria-label="Upload progress"
        >
          <span className="os-tree__progress-fill" style={{ width: `${progress}%` }} />
          <span className="os-tree__progress-text">{progress}%</span>
        </span>
      ) : (
        <Tag tone={tag.tone}>{tag.label}</Tag>
      )}
      {error && (
        <span className="os-tree__error" title={error}>
          (!)
        </span>
      )}
    </>
  );
}

/**
 * A drill-down list with a breadcrumb trail: groups and sources open their children,
 * containers open in the centre, intake files are listed as they upload. Only the newest
 * level load is shown; the live "initZones" instruction reloads the level on screen.
 */
export function TreeList({ fetchItems, injectItems, onOpen, onNew, activeCenterDocId, ref }: TreeListProps) {
  const [trail, setTrail] = useState<Rec[]>([]);
  const [items, setItems] = useState<Rec[]>([]);
  const [loading, setLoading] = useState(false);
  const sequence = useRef(0);
  const alive = useRef(true);
  useEffect(
    () => () => {
      alive.current = false;
    },
    [],
  );

  const injected = useRef(injectItems);
  injected.current = injectItems;

  const load = useCallback(
    async (parentId: string | null) => {
      const request = ++sequence.current;
      setLoading(true);
      try {
        const entries = await fetchItems(parentId);
        // The owner's entries for this level are newer than any answer (a batch in progress).
        const own = injected.current?.forId === parentId ? injected.current.items : undefined;
        if (request === sequence.current && alive.current) setItems(own ?? entries);
      } catch (error) {
        console.error("TreeList loadLevel error:", error);
      } finally {
        if (request === sequence.current && alive.current) setLoading(false);
      }
    },
    [fetchItems],
  );

  const currentId = trail.length > 0 ? String((trail[trail.length - 1] as Rec)._id) : null;
  const latest = useRef({ currentId, load });
  latest.current = { currentId, load };

  // The top level once at the start.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void latest.current.load(null);
  }, []);

  useEffect(() => {
    const reload = (event: Event) => {
      const detail = (event as CustomEvent<ExecuteFunctionDetail>).detail;
      if (detail?.functionName === "initZones") void latest.current.load(latest.current.currentId);
    };
    window.addEventListener(EXECUTE_FUNCTION_EVENT, reload);
    return () => window.removeEventListener(EXECUTE_FUNCTION_EVENT, reload);
  }, []);

  // Injected entries replace the shown ones while their level is on screen.
  useEffect(() => {
    if (injectItems && injectItems.forId === currentId) setItems(injectItems.items);
  }, [injectItems, currentId]);

  useImperativeHandle(
    ref,
    () => ({
      navigateTo(id, title) {
        setTrail([{ _id: id, loom_title: title }]);
        void load(id);
      },
      reset() {
        setTrail([]);
        void load(null);
      },
    }),
    [load],
  );

  const backTo = (index: number) => {
    const next = trail.slice(0, index + 1);
    setTrail(next);
    void load(index < 0 ? null : String((next[index] as Rec)._id));
  };

  const press = (entry: Rec) => {
    const id = String(entry._id ?? "");
    if (isIntakeFile(entry)) onOpen("file", id, entry);
    else if (isContainer(entry)) onOpen("table", id, entry);
    else {
      onOpen("zone", id, entry);
      setTrail((current) => [...current, entry]);
      void load(id);
    }
  };

  return (
    <nav className="os-tree" aria-label="Models">
      <ol className="os-tree__trail">
        <li>
          <button type="button" className="os-tree__crumb" onClick={() => backTo(-1)}>
            ALL MODELS
          </button>
        </li>
        {trail.map((crumb, index) => (
          <li key={String(crumb._id)}>
            <button
              type="button"
              className="os-tree__crumb"
              disabled={index === trail.length - 1}
              onClick={() => backTo(index)}
            >
              {itemTitle(crumb)}
            </button>
            <ScoreTag entry={crumb} />
          </li>
        ))}
      </ol>
      <ul className="os-tree__items">
        {loading ? (
          <li className="os-tree__empty">Loading…</li>
        ) : items.length === 0 ? (
          <li className="os-tree__empty">No items here</li>
        ) : (
          items.map((entry) => {
            const id = String(entry._id ?? "");
            const active = id !== "" && id === activeCenterDocId;
            return (
              <li key={id}>
                <button
                  type="button"
                  data-loom-id={id}
                  className={`os-tree__item${active ? " os-tree__item--active" : ""}`}
                  onClick={() => press(entry)}
                >
                  {isIntakeFile(entry) ? (
                    <IntakeFileCard entry={entry} />
                  ) : (
                    <>
                      <span className="os-tree__title">{itemTitle(entry)}</span>
                      <ScoreTag entry={entry} />
                    </>
                  )}
                </button>
              </li>
            );
          })
        )}
      </ul>
      <button type="button" className="os-tree__new" onClick={onNew}>
        + DROP FILE
      </button>
    </nav>
  );
}
