import { useState } from "react";
import { SortableTable, type TableColumn } from "../../workspace/table/SortableTable";
import type { CardRow, StorageCardData } from "./storageCards";
import { bytesText } from "./systemTexts";

const hiddenRows = new Set(["Unused", "Unallocated"]);

const segmentTitle = (label: string, percent: number | null) =>
  percent === null ? label : `${label} (${percent}%)`;

/** One storage card: the used and total bytes, the segmented bar and the table of rows. */
export function StorageCard({ card }: { card: StorageCardData }) {
  const [hovered, setHovered] = useState<string | null>(null);
  const rows = card.rows.filter((row) => !hiddenRows.has(row.label));
  const hasAllocated = rows.some((row) => row.memoryAllocated !== undefined);
  const dim = (key: string) => (hovered !== null && hovered !== key ? " os-storage--dim" : "");
  const columns: TableColumn<CardRow>[] = [
    {
      key: "label",
      label: "",
      render: (_value, row) => (
        <span
          className={`os-storage__label${dim(row.key)}`}
          onPointerEnter={() => setHovered(row.key)}
          onPointerLeave={() => setHovered(null)}
        >
          {row.label}
        </span>
      ),
    },
    ...(hasAllocated
      ? [
          {
            key: "memoryAllocated",
            label: "",
            width: 110,
            align: "right" as const,
            render: (value: unknown) => (typeof value === "string" ? value : "—"),
          },
        ]
      : []),
    {
      key: "bytes",
      label: "",
      width: 110,
      align: "right",
      render: (_value, row) => row.memoryUsed ?? bytesText(row.bytes),
    },
    {
      key: "percent",
      label: "",
      width: 70,
      align: "right",
      render: (value) => (typeof value === "number" ? `${value}%` : "—"),
    },
  ];
  return (
    <section className="os-storage" aria-label={card.title} data-card={card.key}>
      <header className="os-storage__header">
        <span className="os-storage__title">{card.title}</span>
        <span>
          {bytesText(card.usedBytes)} of {bytesText(card.totalBytes)} used
        </span>
      </header>
      <div className="os-storage__bar">
        {card.segments.length === 0 ? (
          <span className="os-storage__segment os-storage__segment--unused" style={{ width: "100%" }} />
        ) : (
          card.segments.map((segment) => {
            const faded = hovered !== null && segment.baseKey !== hovered;
            const tone = faded ? "unused" : segment.tone;
            return (
              <span
                key={segment.key}
                className={`os-storage__segment os-storage__segment--${tone}`}
                style={{ width: `${Math.max(0, segment.percent ?? 0)}%` }}
                title={segmentTitle(segment.label, segment.percent)}
              />
            );
          })
        )}
      </div>
      {rows.length === 0 ? (
        <p className="os-storage__empty">No data available</p>
      ) : (
        <SortableTable columns={columns} rows={rows} rowKey="key" hideHeader />
      )}
    </section>
  );
}

export function StorageCardPlaceholder() {
  return <section className="os-storage os-storage--placeholder" aria-hidden="true" />;
}
