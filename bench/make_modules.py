"""Writes large but ordinary app modules for the growth benchmark.

usage: make_modules.py APP_DIR COUNT

APP_DIR receives models.py with COUNT model classes of about 1 KB each (so
1, 1,000 and 10,000 classes give about 1 KB, 1 MB and 10 MB), admin.py with
one registration per model, and views.py of about the same size as models.py
made of COUNT view blocks. The text looks like what brund itself writes; none
of it names the model the benchmark then generates.
"""

import os
import sys

FIELD_TYPES = [
    "models.CharField(max_length=255)",
    "models.TextField()",
    "models.IntegerField()",
    "models.BooleanField(default=False)",
    "models.DateTimeField(auto_now_add=True)",
    "models.DecimalField(max_digits=10, decimal_places=2)",
]


def model_block(i):
    lines = ["", f"class Item{i}(models.Model):"]
    # About 1 KB a class: a class line, seventeen field lines and the Meta class.
    for f in range(17):
        lines.append(f"    field_{f:02d}_of_item = {FIELD_TYPES[f % len(FIELD_TYPES)]}")
    lines += ["", "    class Meta:", "        ordering = ['-pk']", ""]
    return "\n".join(lines)


def admin_block(i):
    return (
        "\nfrom django.contrib import admin\n\n"
        f"from .models import Item{i}\n\n\n"
        f"@admin.register(Item{i})\n"
        f"class Item{i}Admin(admin.ModelAdmin):\n"
        "    list_display = ('id', 'field_00_of_item', 'field_01_of_item')\n"
        "    search_fields = ()\n"
    )


def view_block(i):
    # About 1 KB: the imports, a list view and a create view.
    return (
        "\nfrom django.urls import reverse_lazy\n"
        "from django.views.generic import (\n    CreateView,\n    ListView,\n)\n\n"
        f"from .forms import Item{i}Form\n"
        f"from .models import Item{i}\n\n\n"
        f"class Item{i}ListView(ListView):\n"
        f"    model = Item{i}\n"
        f'    template_name = "catalog/item{i}_list.html"\n'
        '    context_object_name = "object_list"\n'
        "    paginate_by = 25\n\n\n"
        f"class Item{i}CreateView(CreateView):\n"
        f"    model = Item{i}\n"
        f"    form_class = Item{i}Form\n"
        f'    template_name = "catalog/item{i}_form.html"\n\n'
        "    def get_success_url(self):\n"
        '        """Back to the list once the record is saved; the list shows\n'
        "        the newest records first, so the new one is at the top of the\n"
        "        first page and the person who made it sees it straight away.\n"
        "        Kept as a method so that subclasses can send people elsewhere,\n"
        "        for example to the detail page of the record just created, or\n"
        "        to a page of their own that explains what happens next to it.\n"
        '        """\n'
        f'        return reverse_lazy("catalog:item{i}_list")\n'
    )


def main():
    app_dir, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(app_dir, exist_ok=True)
    files = {
        "models.py": ["from django.db import models\n"] + [model_block(i) for i in range(count)],
        "admin.py": [admin_block(i) for i in range(count)],
        "views.py": [view_block(i) for i in range(count)],
    }
    for name, parts in files.items():
        with open(os.path.join(app_dir, name), "w", encoding="utf-8") as out:
            out.write("".join(parts))


if __name__ == "__main__":
    main()
