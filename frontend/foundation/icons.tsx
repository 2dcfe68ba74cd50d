// Small line icons for the title bar, drawn in the current text colour.

const stroke = { fill: "none", stroke: "currentColor", strokeWidth: 1.2 } as const;

/** A grip of 3 × 3 dots. */
export function GripIcon() {
  const dots = [2, 6, 10].flatMap((y) => [2, 6, 10].map((x) => ({ x, y })));
  return (
    <svg className="os-icon os-icon--grip" width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      {dots.map(({ x, y }) => (
        <circle key={`${x}-${y}`} cx={x} cy={y} r="1" fill="currentColor" />
      ))}
    </svg>
  );
}

export function MinimizeIcon() {
  return (
    <svg className="os-icon" width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <line x1="2" y1="9" x2="10" y2="9" {...stroke} />
    </svg>
  );
}

export function MaximizeIcon() {
  return (
    <svg className="os-icon" width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <rect x="2" y="2" width="8" height="8" {...stroke} />
    </svg>
  );
}

export function CloseIcon() {
  return (
    <svg className="os-icon" width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M2.5 2.5 9.5 9.5 M9.5 2.5 2.5 9.5" {...stroke} />
    </svg>
  );
}
