import { useEffect, useRef, useState } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { useOpenBox } from "../windows/useWorkSpace";

/**
 * The records related to this one, one table per group; a row opens its record (beside
 * the left dock slot when the box sits there). The groups are asked for again whenever the
 * record's graph list changes, and only the answer for the newest list counts.
 */
export function GraphDrawer({ graph }: { graph: unknown[] }) {
  const { postFetch } = useConfig();
  const openBox = useOpenBox();
  const [groups, setGroups] = useState<Rec[]>([]);
  const [loading, setLoading] = useState(false);
  const latest = useRef(0);
  // The list is compared by its content: a record re-reported with the same graph asks nothing.
  const key = JSON.stringify(graph);

  useEffect(() => {
    const request = ++latest.current;
    const entries = JSON.parse(key) as unknown[];
    if (entries.length === 0) {
      setGroups([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    postFetch<{ graph_groups?: unknown }>("api/buildGraph", { graph: entries }).then(
      (answer) => {
        if (request !== latest.current) return;
        setGroups(Array.isArray(answer.graph_groups) ? answer.graph_groups.filter(isRecord) : []);
        setLoading(false);
      },
      (error) => {
        if (request !== latest.current) return;
        console.error("GraphDrawer buildGraph:", error);
        setGroups([]);
        setLoading(false);
      },
    );
    return () => {
      latest.current += 1;
    };
  }, [key, postFetch]);

  if (loading) return <p className="os-panel__empty">Loading Graph...</p>;
  if (groups.length === 0) return <p className="os-panel__empty">Empty Graph</p>;
  return (
    <div className="os-graph">
      {groups.map((group, index) => (
        <table key={String(group.key ?? index)} className="os-panel__table os-graph__group">
          <thead>
            <tr>
              <th colSpan={2}>{String(group.label ?? "")}</th>
            </tr>
          </thead>
          <tbody>
            {(Array.isArray(group.rows) ? group.rows.filter(isRecord) : []).map((row, rowIndex) => (
              <tr
                key={`${String(row.entity)}-${String(row.id ?? rowIndex)}`}
                className="os-panel__row"
                onClick={() => openBox(String(row.entity), String(row.id))}
              >
                <td style={{ width: 150 }}>{String(row.entity_label ?? "")}</td>
                <td>{String(row.document_title ?? "")}</td>
              </tr>
            ))}
          </tbody>
        </table>
      ))}
    </div>
  );
}
